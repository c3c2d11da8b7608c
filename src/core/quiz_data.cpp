// Parsing the decoded quiz blocks: the definition (four header bytes,
// "|"-terminated fields, reveal mode, three colour bytes) and the reward codes
// (one CR LF line per question). The writers are in quiz_data_write.cpp.
#include "core/quiz_data.h"

#include <cstring>

namespace {

using quiz_block::kCr;
using quiz_block::kFieldEnd;
constexpr size_t kMaxText = kTextSize - 1;

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t position;
};

// The bytes up to the next "|", cut to 259 (the rest of the field is
// skipped) into a text of kTextSize bytes. False when the block ends before
// the "|"; what was read is kept.
bool readField(Reader& r, char* text) {
  size_t length = 0;
  while (r.position < r.size && r.data[r.position] != kFieldEnd) {
    if (length < kMaxText) text[length++] = static_cast<char>(r.data[r.position]);
    ++r.position;
  }
  text[length] = '\0';
  if (r.position >= r.size) return false;
  ++r.position;
  return true;
}

bool readByte(Reader& r, uint8_t* byte) {
  if (r.position >= r.size) return false;
  *byte = r.data[r.position++];
  return true;
}

}  // namespace

bool parseQuizDefinition(const uint8_t* data, size_t size, Quiz& quiz) {
  Reader r{data, data ? size : 0, 0};
  uint8_t header[4];
  for (uint8_t& byte : header)
    if (!readByte(r, &byte)) return false;
  // header[0] is reserved and never read. Out-of-range values are kept as
  // they are; every reader of the record copes with them.
  quiz.kind = static_cast<QuizKind>(static_cast<int32_t>(header[1]) - 1);
  quiz.questionCount = header[2];
  quiz.answersPerQuestion = header[3];

  for (char* text : {quiz.title, quiz.author, quiz.explanation, quiz.columnLabel1, quiz.columnLabel2}) {
    if (!readField(r, text)) return false;
  }

  for (int32_t i = 0; i < quiz.questionCount; ++i) {
    char answer1[kTextSize];
    char answer2[kTextSize] = "";
    char questionText[kTextSize];
    if (!readField(r, answer1)) return false;
    if (quiz.answersPerQuestion == 2 && !readField(r, answer2)) return false;
    if (!readField(r, questionText)) return false;
    // An item that cannot be allocated is left out, as the record's own rule says.
    addQuizItem(quiz, answer1, answer2, questionText);
  }

  uint8_t mode = 0;
  if (!readByte(r, &mode)) return false;
  quiz.revealMode = static_cast<RevealMode>(mode);
  if (quiz.revealMode == RevealMode::Text || quiz.revealMode == RevealMode::TextAndPicture) {
    for (int32_t i = 0; i < quiz.questionCount; ++i) {
      char explanation[kTextSize];
      bool complete = readField(r, explanation);
      if (QuizItem* item = quizItemAt(quiz, i)) copyText(item->explanation, explanation);
      if (!complete) return false;
      if (quiz.revealMode == RevealMode::TextAndPicture) {
        char discarded[kTextSize];
        if (!readField(r, discarded)) return false;
      }
    }
  }

  uint8_t red = 0, green = 0, blue = 0;
  if (!readByte(r, &red) || !readByte(r, &green) || !readByte(r, &blue)) return false;
  quiz.backgroundRed = red;
  quiz.backgroundGreen = green;
  quiz.backgroundBlue = blue;
  return true;
}

void parseRewardCodes(const uint8_t* data, size_t size, Quiz& quiz) {
  if (!data) size = 0;
  int32_t slots = quiz.questionCount < kRewardCodeSlots ? quiz.questionCount : kRewardCodeSlots;
  size_t position = 0;
  for (int32_t slot = 0; slot < slots; ++slot) {
    char* code = quiz.rewardCodes[slot];
    size_t length = 0;
    while (position < size && data[position] != kCr) {
      if (length < kMaxText) code[length++] = static_cast<char>(data[position]);
      ++position;
    }
    code[length] = '\0';
    // Over the CR and the byte after it, whatever that byte is.
    position = position + 2 < size ? position + 2 : size;
  }
}
