// The bounded %d / %s formatter. Portable.
#include "quiz/format_text.h"

#include <cstdarg>

namespace {

// Walks the format once and sends each character through put, which counts it even when the buffer
// is full, so the result is the length the whole text needs, as with snprintf.
struct Output {
  char* out;
  size_t size;
  size_t length;  // of the whole text, written or not
};

void put(Output& o, char c) {
  if (o.length + 1 < o.size) o.out[o.length] = c;
  ++o.length;
}

void putNumber(Output& o, int value) {
  // In unsigned arithmetic so that INT_MIN has a magnitude.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  // Ten digits hold the largest 32-bit magnitude, 4294967295. They are gathered last first: 120 is
  // stored as 0, 2, 1 and put backwards.
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) put(o, '-');
  while (count > 0) put(o, digits[--count]);
}

}  // namespace

int formatText(char* out, size_t size, const char* format, ...) {
  Output o{out, out ? size : 0, 0};
  bool known = true;
  va_list args;
  va_start(args, format);
  for (const char* f = format; known && *f; ++f) {
    if (*f != '%') {
      put(o, *f);
      continue;
    }
    // A lone % at the end meets the terminator here and clears known, which the loop tests before
    // it reads *f again.
    switch (*++f) {
      case 'd':
        putNumber(o, va_arg(args, int));
        break;
      case 's':
        for (const char* s = va_arg(args, const char*); *s; ++s) put(o, *s);
        break;
      case '%':
        put(o, '%');
        break;
      default:
        known = false;
    }
  }
  va_end(args);
  if (o.size > 0) o.out[o.length < o.size ? o.length : o.size - 1] = '\0';
  if (!known) {
    if (o.size > 0) o.out[0] = '\0';
    return -1;
  }
  return static_cast<int>(o.length);
}
