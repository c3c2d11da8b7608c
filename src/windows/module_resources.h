// The program's own resources, read so that a damaged directory entry never
// leads outside the module's loaded image.
#pragma once

#include <windows.h>

#include <cstdint>

// A resource's bytes. A damaged directory can lead anywhere, so bytes is
// none unless the walk to them stayed inside the resource section and the
// data lies inside the module's loaded image; such a resource counts as one
// that cannot be loaded.
struct ResourceBytes {
  bool found;            // the directory names it, or is damaged on the way to it
  bool damaged;          // found, but its directory or data entry cannot be followed
  uint32_t size;         // its size, as its data entry says (0 when none was read)
  const uint8_t* bytes;  // none when empty, absent or damaged
};
// Resource id of type in module (none: the program's own module).
ResourceBytes findResourceBytes(HMODULE module, const char* type, int id);
// Whether the module's resource directory names type (or cannot tell).
bool moduleNamesResourceType(HMODULE module, const char* type);
// Whether [data, data + size) lies inside the image of module.
bool insideModuleImage(HMODULE module, const void* data, uint64_t size);
