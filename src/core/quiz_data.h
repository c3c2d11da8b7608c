// The decoded quiz definition (resource 104) and reward codes (resource 105):
// parsing into the record (quiz_data.cpp) and writing them back
// (quiz_data_write.cpp, kept apart so that the player, which only reads,
// links no std::string). Shared by the player, the zembo tool and the
// fuzzer; knows nothing of resources or windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/quiz_record.h"

// Bytes of both blocks: a definition field ends with "|", a code line with CR LF.
namespace quiz_block {
constexpr uint8_t kFieldEnd = '|';
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
}  // namespace quiz_block

// Fills kind, questionCount, answersPerQuestion, the five header texts, the
// items, revealMode, the explanations and the three colour bytes. Never reads
// past size, never writes past a text. Returns false when the block ended
// before everything its header announced (what was read is kept).
bool parseQuizDefinition(const uint8_t* data, size_t size, Quiz& quiz);
// Fills rewardCodes slots 0.. for questionCount lines (at most 100 slots).
void parseRewardCodes(const uint8_t* data, size_t size, Quiz& quiz);

// The decoded definition of a record, as a writer stores it (reserved byte "2",
// reveal mode 3's second text empty). Reads questionCount items via quizItemAt.
std::string writeQuizDefinition(const Quiz& quiz);
// questionCount lines of reward codes, each followed by CR LF (slots past 100 empty).
std::string writeRewardCodes(const Quiz& quiz);
