// Judging an answer box against its question's stored answer and its
// accepted variants, with the quiz's accents; the reveal once every answer of
// the question matches, and the score recounted from the verdicts.
#include "core/box_rules.h"

#include "core/answer_forms.h"
#include "core/score_rules.h"
#include "core/verdict.h"
#include "core/quiz_extensions.h"

namespace {

const char* expectedAnswer(const QuizItem& item, int answer) { return answer == 2 ? item.answer2 : item.answer1; }

Accents quizAccents(const Quiz& quiz) {
  return quiz.extensions && quiz.extensions->ignoreAccents ? Accents::Ignore : Accents::Count;
}

// The accepted variants of answer box boxId, '|'-separated; none when it has none.
const char* variantsOfBox(const Quiz& quiz, int boxId) {
  return boxAccepted(quiz.extensions, int64_t{boxId} - kFirstBoxId);
}

// Boxes of the question judged right as they read now, by the judge's own
// comparison over every accepted form (so blanks typed around a right answer
// do not hold the reveal back); a missing box never counts.
int matchingBoxes(const Quiz& quiz, const BoardView& board, int question, const QuizItem& item) {
  const int perQuestion = boxesPerQuestion(quiz);
  int matching = 0;
  for (int j = 1; j <= perQuestion; ++j) {
    const int boxId = boxIdOf(question, j, perQuestion);
    char typed[kTextSize] = "";
    if (board.boxText(boxId, typed) &&
        answerFormsMatch(expectedAnswer(item, j), variantsOfBox(quiz, boxId), typed, quizAccents(quiz)))
      ++matching;
  }
  return matching;
}

bool isBlank(const char (&typed)[kTextSize]) {
  char trimmed[kTextSize];
  copyText(trimmed, typed);
  trimBlanks(trimmed);
  return !trimmed[0];
}

// A question without an item has nothing to match: only emptiness is known.
const char* verdictWithoutAnswer(const char (&typed)[kTextSize]) {
  return isBlank(typed) ? verdict::kEmpty : verdict::kWrong;
}

}  // namespace

BoxPlace placeOfBox(int boxId, int perQuestion) {
  if (perQuestion == 2) return {(boxId - kAnswerBoxBase + 1) / 2 - 1, (boxId - kAnswerBoxBase) % 2 == 0 ? 2 : 1};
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
  const FormsVerdict judged = judgeAnswerForms(expectedAnswer(*item, place.answer), variantsOfBox(quiz, boxId), typed,
                                               quizAccents(quiz));
  result.verdict = judged.word;
  if (!judged.matched) {
    result.explanation = ExplanationChange::Clear;
    return result;
  }
  // The form matched, as stored: the expected answer or one of its variants.
  copyText(result.stored, judged.form);
  result.rewrite = true;
  // Counted before the rewrite: the box is compared with its text as typed.
  if (quiz.revealMode != RevealMode::None &&
      matchingBoxes(quiz, board, place.question, *item) == boxesPerQuestion(quiz)) {
    const bool text = quiz.revealMode == RevealMode::Text || quiz.revealMode == RevealMode::TextAndPicture;
    if (text) {
      result.explanation = ExplanationChange::Show;
      result.explanationText = item->explanation;
    }
    result.revealPicture = quiz.revealMode == RevealMode::Picture || quiz.revealMode == RevealMode::TextAndPicture;
  }
  return result;
}

int boxesTakingText(const Quiz& quiz, const BoardView& board, int fromBoxId, int* ids, int capacity) {
  char text[kTextSize] = "";
  if (!board.boxText(fromBoxId, text) || isBlank(text)) return 0;
  const int perQuestion = boxesPerQuestion(quiz);
  int count = 0;
  for (int question = 0; question < quiz.questionCount && count < capacity; ++question) {
    const QuizItem* item = quizItemAt(quiz, question);
    if (!item) break;
    for (int answer = 1; answer <= perQuestion && count < capacity; ++answer) {
      const int boxId = boxIdOf(question, answer, perQuestion);
      char unused[kTextSize];
      if (boxId == fromBoxId || !board.boxText(boxId, unused) || board.verdictIsBravo(boxId)) continue;
      if (answerFormsMatch(expectedAnswer(*item, answer), variantsOfBox(quiz, boxId), text, quizAccents(quiz)))
        ids[count++] = boxId;
    }
  }
  return count;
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
