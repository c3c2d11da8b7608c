// Judging one answer box: the verdict into its label, the stored answer into
// the box on a match, the question's reveals once all its answers match,
// then the score recounted.
#include "judge/check_answer.h"

#include <cstring>

#include "judge/score.h"
#include "judge/verdict.h"
#include "ui/board_controls.h"
#include "ui/board_pictures.h"
#include "ui/control_ids.h"
#include "ui/pictures.h"
#include "ui/player_state.h"

namespace {

constexpr int kRevealBox = 260;  // reveal pictures fit 260 x 260, like the question's

// Where a box sits: its question (from 0) and which of its answers (1 or 2).
struct BoxPlace {
  int question;
  int answer;
};

BoxPlace placeOfBox(int boxId, int perQuestion) {
  if (perQuestion == 2) return {(boxId - 3999) / 2 - 1, boxId % 2 == 0 ? 2 : 1};
  return {boxId - (kAnswerBoxBase + 1), 1};
}

const char* expectedAnswer(const QuizItem& item, int answer) { return answer == 2 ? item.answer2 : item.answer1; }

void readControlText(HWND board, int id, char (&text)[kTextSize]) { readBoardText(board, id, text, kTextSize); }

// Boxes of the question judged right as they read now, by the judge's own
// comparison (so blanks typed around a right answer do not hold the reveal
// back); a missing box never counts.
int matchingBoxes(const Quiz& quiz, HWND board, int question, const QuizItem& item) {
  int perQuestion = boxesPerQuestion(quiz);
  int matching = 0;
  for (int j = 1; j <= perQuestion; ++j) {
    int id = kAnswerBoxBase + 1 + question * perQuestion + (j - 1);
    if (!boardControl(board, id)) continue;
    char typed[kTextSize];
    readControlText(board, id, typed);
    if (answerMatches(expectedAnswer(item, j), typed)) ++matching;
  }
  return matching;
}

// The stored answer replaces what was typed; the caret goes after it, so
// that typing on adds to the answer instead of going in front of it.
void rewriteBox(HWND board, int boxId, const char (&stored)[kTextSize]) {
  HWND box = boardControl(board, boxId);
  if (!box) return;
  SetWindowTextA(box, stored);
  const WPARAM end = std::strlen(stored);
  SendMessageA(box, EM_SETSEL, end, static_cast<LPARAM>(end));
}

void revealPicture(HWND board, int question) {
  HWND control = boardControl(board, kPictureBase + 1 + question);
  if (!control || revealPictureWhenPainted(control, question + 1)) return;
  HBITMAP picture = loadResourcePicture(nullptr, kRevealPictureBase + question, "IMG", kRevealBox, kRevealBox);
  if (!picture) return;
  // The control owns what it shows: the bitmap it gives back is ours to delete.
  HGDIOBJ old = reinterpret_cast<HGDIOBJ>(
      SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture)));
  if (old && old != picture) DeleteObject(old);
}

void reveal(const Quiz& quiz, HWND board, int question, const QuizItem& item) {
  bool text = quiz.revealMode == RevealMode::Text || quiz.revealMode == RevealMode::TextAndPicture;
  bool picture = quiz.revealMode == RevealMode::Picture || quiz.revealMode == RevealMode::TextAndPicture;
  if (text) setBoardText(board, kExplanationBase + 1 + question, item.explanation);
  if (picture) revealPicture(board, question);
}

// A question without an item has nothing to match: only emptiness is known.
const char* verdictWithoutAnswer(const char (&typed)[kTextSize]) {
  char trimmed[kTextSize];
  copyText(trimmed, typed);
  trimBlanks(trimmed);
  return trimmed[0] ? verdict::kWrong : verdict::kEmpty;
}

}  // namespace

void checkAnswer(Quiz* quiz, HWND board, int boxId) {
  if (!quiz) return;
  BoxPlace place = placeOfBox(boxId, boxesPerQuestion(*quiz));
  if (place.question < 0) return;
  const QuizItem* item = quizItemAt(*quiz, place.question);

  char typed[kTextSize];
  readControlText(board, boxId, typed);
  const char* word = verdictWithoutAnswer(typed);
  char stored[kTextSize] = "";
  if (item) {
    copyText(stored, expectedAnswer(*item, place.answer));
    word = judgeAnswer(stored, typed);
  }

  if (item && std::strcmp(word, verdict::kBravo) == 0) {
    if (quiz->revealMode != RevealMode::None &&
        matchingBoxes(*quiz, board, place.question, *item) == boxesPerQuestion(*quiz))
      reveal(*quiz, board, place.question, *item);
    rewriteBox(board, boxId, stored);
  } else {
    setBoardText(board, kExplanationBase + 1 + place.question, "");
  }
  setBoardText(board, boxId + kVerdictLabelOffset, word);
  updateScore(quiz, board);
}
