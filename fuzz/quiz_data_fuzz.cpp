// Fuzzes the parsers of the decoded quiz definition and reward codes, and
// checks that a definition they accept writes back to one they accept alike.
#include <cstdlib>
#include <memory>
#include <string>

#include "core/quiz_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto quiz = std::make_unique<Quiz>();
  setQuizDefaults(*quiz);
  bool complete = parseQuizDefinition(data, size, *quiz);
  parseRewardCodes(data, size, *quiz);
  if (complete) {
    std::string written = writeQuizDefinition(*quiz);
    auto back = std::make_unique<Quiz>();
    setQuizDefaults(*back);
    if (!parseQuizDefinition(reinterpret_cast<const uint8_t*>(written.data()), written.size(), *back)) std::abort();
    if (writeQuizDefinition(*back) != written) std::abort();
    freeQuizItems(*back);
  }
  freeQuizItems(*quiz);
  return 0;
}
