// Fuzzes the answer sheet's line reader on arbitrary files: every call stays
// within the data and moves on, every line is a clean text of at most 259
// bytes, and the lines written back with CR LF read back the same.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/sheet_lines.h"

namespace {

std::vector<std::string> readAll(const uint8_t* data, uint32_t size) {
  std::vector<std::string> lines;
  uint32_t position = 0;
  while (position < size) {
    char line[260];
    std::memset(line, '#', sizeof line);
    uint32_t before = position;
    readSheetLine(data, size, &position, line);
    if (position <= before || position > size) std::abort();
    size_t length = strnlen(line, sizeof line);
    if (length > 259) std::abort();
    if (std::memchr(line, '\r', length) || std::memchr(line, '\n', length)) std::abort();
    lines.push_back(std::string(line, length));
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<std::string> lines = readAll(data, static_cast<uint32_t>(size));
  std::string written;
  for (const std::string& line : lines) written += line + "\r\n";
  std::vector<std::string> again = readAll(reinterpret_cast<const uint8_t*>(written.data()),
                                           static_cast<uint32_t>(written.size()));
  if (again != lines) std::abort();
  return 0;
}
