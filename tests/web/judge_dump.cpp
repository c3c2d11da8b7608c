// The native judge on a stream of cases, for the web judge's comparison:
// each input line holds the expected and the typed text in hexadecimal
// (Windows-1252 bytes), each output line the verdict word in hexadecimal.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/verdict.h"

namespace {

bool fromHex(const std::string& hex, std::string& out) {
  out.clear();
  if (hex.size() % 2) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    if (std::sscanf(hex.c_str() + i, "%2x", &value) != 1) return false;
    out += static_cast<char>(value);
  }
  return true;
}

}  // namespace

int main() {
  char line[4096];
  while (std::fgets(line, sizeof line, stdin)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t space = text.find(' ');
    std::string expected, typed;
    if (space == std::string::npos || !fromHex(text.substr(0, space), expected) ||
        !fromHex(text.substr(space + 1), typed)) {
      std::fprintf(stderr, "judge_dump: bad line: %s\n", text.c_str());
      return 1;
    }
    for (const unsigned char c : std::string(judgeAnswer(expected.c_str(), typed.c_str()))) std::printf("%02x", c);
    std::putchar('\n');
  }
  return 0;
}
