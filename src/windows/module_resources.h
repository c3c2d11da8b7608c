// The program's own resources, read so that a damaged directory entry never
// leads outside the module's loaded image.
#pragma once

#include <windows.h>

#include <cstdint>

// A resource's bytes. A damaged directory entry can give any size and data
// address, so bytes is none unless the whole range lies inside the module's
// loaded image; such a resource counts as one that cannot be loaded.
struct ResourceBytes {
  bool found;            // the resource directory names it
  uint32_t size;         // its size, as the directory says
  const uint8_t* bytes;  // none when empty, not loadable or outside the image
};
// Resource id of type in module (none: the program's own module).
ResourceBytes findResourceBytes(HMODULE module, const char* type, int id);
// Whether [data, data + size) lies inside the image of module.
bool insideModuleImage(HMODULE module, const void* data, uint64_t size);
