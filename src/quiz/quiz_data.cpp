// Parsing and writing the decoded quiz blocks.
#include "quiz/quiz_data.h"

bool parseQuizDefinition(const uint8_t*, size_t, Quiz&) { return false; }
void parseRewardCodes(const uint8_t*, size_t, Quiz&) {}
std::string writeQuizDefinition(const Quiz&) { return {}; }
std::string writeRewardCodes(const Quiz&) { return {}; }
