// Writes the page's constants (the judge's web_constants text) to a file, so
// that the tests of both players read the numbers and colours from the code.
#include <cstdio>

#include "web/web_constants.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: constants_dump OUT.json\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  const bool written = std::fputs(webConstantsJson(), out) >= 0 && std::fputc('\n', out) != EOF;
  return std::fclose(out) == 0 && written ? 0 : 1;
}
