// Fuzzes the parser of the decoded extension block, and checks that a block
// it accepts writes back to one it reads alike.
#include <cstdlib>
#include <string>

#include "core/quiz_extensions_write.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuizExtensions ext;
  if (!parseQuizExtensions(data, size, ext) || ext.empty()) return 0;
  const std::string written = writeQuizExtensions(ext);
  QuizExtensions back;
  if (!parseQuizExtensions(reinterpret_cast<const uint8_t*>(written.data()), written.size(), back)) std::abort();
  if (writeQuizExtensions(back) != written) std::abort();
  return 0;
}
