// The bounded %d / %u / %lu / %s formatter. Portable.
#include "core/format_text.h"

#include <cstdarg>

namespace {

// Formats in a single pass, writing what fits and counting everything. formatText walks the format
// and sends each character through put, which drops what is past the room but still advances the
// length, so a caller detects a cut text by comparing the result with its size.
struct Output {
  char* out;
  size_t size;
  size_t length;  // of the whole text, written or not
};

void put(Output& o, char c) {
  if (o.length + 1 < o.size) o.out[o.length] = c;
  ++o.length;
}

void putDigits(Output& o, unsigned long long magnitude) {
  // Twenty digits hold the largest 64-bit value; they are made last digit first, then put in
  // reverse.
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) put(o, digits[--count]);
}

void putNumber(Output& o, int value) {
  // In unsigned arithmetic so that INT_MIN has a magnitude.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  if (value < 0) put(o, '-');
  putDigits(o, magnitude);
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
    switch (*++f) {
      case 'd': putNumber(o, va_arg(args, int)); break;
      case 's':
        for (const char* s = va_arg(args, const char*); *s; ++s) put(o, *s);
        break;
      case 'u': putDigits(o, va_arg(args, unsigned)); break;
      case 'l':
        if (f[1] == 'u') {
          ++f;
          putDigits(o, va_arg(args, unsigned long));
        } else {
          known = false;
        }
        break;
      case '%': put(o, '%'); break;
      // A "%" ending the format lands here on the zero; the loop tests known before *f, so nothing
      // past the zero is read.
      default: known = false;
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
