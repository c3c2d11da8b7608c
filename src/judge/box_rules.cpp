// Judging an answer box against its question's stored answer, the reveal
// once every answer of the question matches, and the score and reward code
// recounted from the verdicts.
#include "judge/box_rules.h"

#include <cstring>

#include "judge/score_rules.h"
#include "judge/verdict.h"

namespace {

constexpr int kFirstBoxId = 4001;

const char* expectedAnswer(const QuizItem& item, int answer) { return answer == 2 ? item.answer2 : item.answer1; }

// Boxes of the question judged right as they read now, by the judge's own
// comparison (so blanks typed around a right answer do not hold the reveal
// back); a missing box never counts.
int matchingBoxes(const Quiz& quiz, const BoardView& board, int question, const QuizItem& item) {
  const int perQuestion = boxesPerQuestion(quiz);
  int matching = 0;
  for (int j = 1; j <= perQuestion; ++j) {
    char typed[kTextSize] = "";
    if (board.boxText(boxIdOf(question, j, perQuestion), typed) && answerMatches(expectedAnswer(item, j), typed))
      ++matching;
  }
  return matching;
}

// A question without an item has nothing to match: only emptiness is known.
const char* verdictWithoutAnswer(const char (&typed)[kTextSize]) {
  char trimmed[kTextSize];
  copyText(trimmed, typed);
  trimBlanks(trimmed);
  return trimmed[0] ? verdict::kWrong : verdict::kEmpty;
}

}  // namespace

BoxPlace placeOfBox(int boxId, int perQuestion) {
  if (perQuestion == 2) return {(boxId - 3999) / 2 - 1, boxId % 2 == 0 ? 2 : 1};
  return {boxId - kFirstBoxId, 1};
}

int boxIdOf(int question, int answer, int perQuestion) { return kFirstBoxId + question * perQuestion + (answer - 1); }

BoxJudgement judgeBox(const Quiz& quiz, const BoardView& board, int boxId) {
  BoxJudgement result;
  const BoxPlace place = placeOfBox(boxId, boxesPerQuestion(quiz));
  if (place.question < 0) return result;
  result.question = place.question;
  const QuizItem* item = quizItemAt(quiz, place.question);

  char typed[kTextSize] = "";
  board.boxText(boxId, typed);
  result.verdict = verdictWithoutAnswer(typed);
  if (!item) {
    result.explanation = ExplanationChange::Clear;
    return result;
  }
  copyText(result.stored, expectedAnswer(*item, place.answer));
  result.verdict = judgeAnswer(result.stored, typed);
  if (std::strcmp(result.verdict, verdict::kBravo) != 0) {
    result.explanation = ExplanationChange::Clear;
    return result;
  }
  result.rewrite = true;
  // Counted before the rewrite: the box is compared with its text as typed.
  if (quiz.revealMode != RevealMode::None && matchingBoxes(quiz, board, place.question, *item) == boxesPerQuestion(quiz)) {
    const bool text = quiz.revealMode == RevealMode::Text || quiz.revealMode == RevealMode::TextAndPicture;
    if (text) {
      result.explanation = ExplanationChange::Show;
      result.explanationText = item->explanation;
    }
    result.revealPicture = quiz.revealMode == RevealMode::Picture || quiz.revealMode == RevealMode::TextAndPicture;
  }
  return result;
}

int solvedQuestions(const Quiz& quiz, const BoardView& board) {
  const int perQuestion = boxesPerQuestion(quiz);
  const auto isBravo = [&](int question, int answer) {
    return board.verdictIsBravo(boxIdOf(question - 1, answer, perQuestion));
  };
  int solved = 0;
  for (int q = 1; q <= quiz.questionCount; ++q)
    if (questionSolved(quiz, q, isBravo)) ++solved;
  return solved;
}
