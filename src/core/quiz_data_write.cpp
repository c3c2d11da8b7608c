// Writing the decoded quiz blocks back from a record, as the tool stores them.
#include "core/quiz_data.h"

namespace {

using quiz_block::kCr;
using quiz_block::kFieldEnd;
using quiz_block::kLf;
constexpr uint8_t kReservedByte = '2';
constexpr int32_t kMaxStoredQuestions = 255;  // questionCount is one byte

// A field holds no "|" (it would end the field early); a code holds no CR.
void appendWithout(std::string& out, const char* text, char left) {
  for (const char* c = text; *c; ++c)
    if (*c != left) out += *c;
}

void appendField(std::string& out, const char* text) {
  appendWithout(out, text, static_cast<char>(kFieldEnd));
  out += static_cast<char>(kFieldEnd);
}

}  // namespace

std::string writeQuizDefinition(const Quiz& quiz) {
  // A count over 255 cannot be stored; the block then holds the first 255
  // questions and says so, rather than a count that disagrees with its blocks.
  int32_t count = quiz.questionCount < 0                     ? 0
                  : quiz.questionCount > kMaxStoredQuestions ? kMaxStoredQuestions
                                                             : quiz.questionCount;
  std::string out;
  out += static_cast<char>(kReservedByte);
  out += static_cast<char>(static_cast<int32_t>(quiz.kind) + 1);
  out += static_cast<char>(count);
  out += static_cast<char>(quiz.answersPerQuestion);
  for (const char* text : {quiz.title, quiz.author, quiz.explanation, quiz.columnLabel1, quiz.columnLabel2})
    appendField(out, text);
  for (int32_t i = 0; i < count; ++i) {
    const QuizItem* item = quizItemAt(quiz, i);
    appendField(out, item ? item->answer1 : "");
    if (quiz.answersPerQuestion == 2) appendField(out, item ? item->answer2 : "");
    appendField(out, item ? item->questionText : "");
  }
  out += static_cast<char>(static_cast<int32_t>(quiz.revealMode));
  if (quiz.revealMode == RevealMode::Text || quiz.revealMode == RevealMode::TextAndPicture) {
    for (int32_t i = 0; i < count; ++i) {
      const QuizItem* item = quizItemAt(quiz, i);
      appendField(out, item ? item->explanation : "");
      if (quiz.revealMode == RevealMode::TextAndPicture) appendField(out, "");
    }
  }
  out += static_cast<char>(quiz.backgroundRed);
  out += static_cast<char>(quiz.backgroundGreen);
  out += static_cast<char>(quiz.backgroundBlue);
  return out;
}

std::string writeRewardCodes(const Quiz& quiz) {
  std::string out;
  int32_t lines = quiz.questionCount > kMaxStoredQuestions ? kMaxStoredQuestions : quiz.questionCount;
  for (int32_t slot = 0; slot < lines; ++slot) {
    if (slot < kRewardCodeSlots) appendWithout(out, quiz.rewardCodes[slot], static_cast<char>(kCr));
    out += static_cast<char>(kCr);
    out += static_cast<char>(kLf);
  }
  return out;
}
