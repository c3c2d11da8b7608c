// Reading the program's own resources: the one way resource bytes are read.
// The directory is walked by the core's bounded walk over the loaded image,
// never by FindResourceA: the system's lookup follows a damaged entry
// outside the image or round a loop and crashes before any check.
#include "windows/module_resources.h"

#include "core/resource_directory.h"

namespace {

// The headers of a loaded module are the loader's own, checked when it
// mapped them; the resource directory's entries are not.
bool loadedImage(HMODULE module, ResourceImage& image) {
  if (!module) module = GetModuleHandleA(nullptr);
  const auto* base = reinterpret_cast<const uint8_t*>(module);
  if (!base) return false;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return false;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return false;
  const IMAGE_OPTIONAL_HEADER& optional = nt->OptionalHeader;
  image = {base, optional.SizeOfImage, 0, 0};
  if (optional.NumberOfRvaAndSizes > IMAGE_DIRECTORY_ENTRY_RESOURCE) {
    const IMAGE_DATA_DIRECTORY& resources = optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE];
    image.directoryRva = resources.VirtualAddress;
    image.directorySize = resources.Size;
  }
  return true;
}

}  // namespace

bool insideModuleImage(HMODULE module, const void* data, uint64_t size) {
  ResourceImage image{};
  if (!data || !loadedImage(module, image)) return false;
  const uintptr_t start = reinterpret_cast<uintptr_t>(image.base), at = reinterpret_cast<uintptr_t>(data);
  return at >= start && size <= image.size && at - start <= image.size - size;
}

ResourceBytes findResourceBytes(HMODULE module, const char* type, int id) {
  ResourceImage image{};
  if (!loadedImage(module, image)) return {false, false, 0, nullptr};
  const ResourceLocation found = findImageResource(image, type, static_cast<uint32_t>(id));
  switch (found.lookup) {
    case ResourceLookup::Absent: return {false, false, 0, nullptr};
    case ResourceLookup::Damaged: return {true, true, found.dataSize, nullptr};
    case ResourceLookup::Found: break;
  }
  const uint8_t* bytes = found.dataSize ? image.base + found.dataRva : nullptr;
  return {true, false, found.dataSize, bytes};
}

bool moduleNamesResourceType(HMODULE module, const char* type) {
  ResourceImage image{};
  return loadedImage(module, image) && imageNamesResourceType(image, type);
}
