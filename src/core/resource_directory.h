// Finding one resource in a PE image's resource directory, walked by hand
// over a byte range: the type by name, the resource by number, its first
// language. Portable and bounded: three levels, every count and offset
// inside the resource section, no directory visited twice, the data inside
// the image. The player's Win32 side hands it its own loaded image
// (module_resources.cpp); reading an exe file from disk is the tool's.
#pragma once

#include <cstddef>
#include <cstdint>

// An image as it is mapped: bytes [base, base + size) are RVAs 0 to size,
// and the resource directory lies at directoryRva, directorySize bytes long.
struct ResourceImage {
  const uint8_t* base;
  uint64_t size;
  uint32_t directoryRva;
  uint32_t directorySize;
};

enum class ResourceLookup : uint8_t {
  Found,    // dataRva and dataSize lie inside the image
  Absent,   // the directory, whole on the way, does not name it
  Damaged,  // a directory or data entry on the way cannot be followed
};

struct ResourceLocation {
  ResourceLookup lookup;
  uint32_t dataRva;   // when Found
  uint32_t dataSize;  // when Found, or what a data entry reaching outside the image says
};

// Resource id of the named type (ASCII, matched without regard to case, as
// the system's lookup does); the first language entry is the one taken.
ResourceLocation findImageResource(const ResourceImage& image, const char* type, uint32_t id);

// Whether the root of the directory names the type; true too when the root
// cannot be read, since the type may then be there.
bool imageNamesResourceType(const ResourceImage& image, const char* type);
