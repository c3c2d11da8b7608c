// Reading the program's own resources: the one way resource bytes are read,
// each range checked against the module's loaded image.
#include "windows/module_resources.h"

bool insideModuleImage(HMODULE module, const void* data, uint64_t size) {
  if (!module) module = GetModuleHandleA(nullptr);
  // The headers of a loaded module are the loader's own, checked when it mapped them.
  const auto* base = reinterpret_cast<const uint8_t*>(module);
  if (!base || !data) return false;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return false;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return false;
  const uint64_t imageSize = nt->OptionalHeader.SizeOfImage;
  const uintptr_t start = reinterpret_cast<uintptr_t>(base), at = reinterpret_cast<uintptr_t>(data);
  return at >= start && size <= imageSize && at - start <= imageSize - size;
}

ResourceBytes findResourceBytes(HMODULE module, const char* type, int id) {
  HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  if (!info) return {false, 0, nullptr};
  const DWORD size = SizeofResource(module, info);
  if (size == 0) return {true, 0, nullptr};
  HGLOBAL handle = LoadResource(module, info);
  const void* bytes = handle ? LockResource(handle) : nullptr;
  if (!insideModuleImage(module, bytes, size)) bytes = nullptr;
  return {true, size, static_cast<const uint8_t*>(bytes)};
}
