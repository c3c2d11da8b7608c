// The score and reward code in the header, recounted from the board's
// verdict labels at every call: the labels are the only record of a verdict.
#include "judge/score.h"

#include <cstring>

#include "judge/score_rules.h"
#include "judge/verdict.h"
#include "ui/board_controls.h"
#include "ui/control_ids.h"
#include "ui/player_state.h"

namespace {

// The recount put off while the board is laid out: the last one asked for.
bool held = false;
Quiz* heldQuiz = nullptr;
HWND heldBoard = nullptr;

bool questionSolvedOnBoard(const Quiz& quiz, HWND board, int question) {
  const int perQuestion = boxesPerQuestion(quiz);
  return questionSolved(quiz, question, [&](int q, int j) {
    return verdictIsBravo(board, kVerdictLabelBase + (q - 1) * perQuestion + j);
  });
}

}  // namespace

bool verdictIsBravo(HWND board, int labelId) {
  char text[kTextSize];
  readBoardText(board, labelId, text, kTextSize);
  return std::strcmp(text, verdict::kBravo) == 0;
}

void holdScoreUpdates() {
  held = true;
  heldQuiz = nullptr;
  heldBoard = nullptr;
}

void releaseScoreUpdates() {
  held = false;
  if (heldQuiz) updateScore(heldQuiz, heldBoard);
  heldQuiz = nullptr;
  heldBoard = nullptr;
}

void updateScore(Quiz* quiz, HWND board) {
  if (!quiz) return;
  if (held) {
    heldQuiz = quiz;
    heldBoard = board;
    return;
  }
  int solved = 0;
  for (int q = 1; q <= quiz->questionCount; ++q)
    if (questionSolvedOnBoard(*quiz, board, q)) ++solved;

  HWND header = asWindow(quiz->headerWindow);
  char score[32];
  formatScoreText(*quiz, solved, score);
  SetDlgItemTextA(header, kScoreLabelId, score);
  // Scores above the table's 100 slots have no code.
  char code[kTextSize];
  copyText(code, rewardCodeFor(*quiz, solved));
  SetDlgItemTextA(header, kCodeEditId, code);
}
