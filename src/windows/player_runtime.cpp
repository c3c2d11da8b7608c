// The C++ allocation functions of the player, on malloc and free. The C++
// library's own versions catch and throw exceptions, and with them link its
// whole exception runtime (unwinder, demangler, thread support) into a
// program built without exceptions. Linked into the player only.
#include <cstdlib>
#include <new>

namespace {

void* allocateOrNull(std::size_t size) { return std::malloc(size != 0 ? size : 1); }

// Without exceptions an allocation that must not return null has nowhere
// to go: the process ends, as an uncaught bad_alloc would end it.
void* allocateOrAbort(std::size_t size) {
  void* block = allocateOrNull(size);
  if (!block) std::abort();
  return block;
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrAbort(size); }
void* operator new[](std::size_t size) { return allocateOrAbort(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
