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

// The MinGW start-up's hooks, in place of the runtime's own, which cost the
// stub 4 KB (with the imports they pull in):
// - no math error is reported: the player calls no math function that raises one;
// - no pseudo-relocation is applied: the player imports no data from a DLL,
//   and should one ever be linked in, the player stops at start rather than
//   run with an address not relocated;
// - an unhandled exception goes on to Windows' own handling, as the
//   runtime's filter sends it there when no signal handler is set (the
//   player sets none).
extern "C" {
struct _exception;
int _matherr(_exception*) { return 0; }

extern char __RUNTIME_PSEUDO_RELOC_LIST__[];
extern char __RUNTIME_PSEUDO_RELOC_LIST_END__[];
void _pei386_runtime_relocator() {
  if (__RUNTIME_PSEUDO_RELOC_LIST__ != __RUNTIME_PSEUDO_RELOC_LIST_END__) std::abort();
}

void* __mingw_oldexcpt_handler = nullptr;
long _gnu_exception_handler(void*) { return 0; }  // EXCEPTION_CONTINUE_SEARCH
}
