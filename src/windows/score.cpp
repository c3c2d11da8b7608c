// The score and reward code in the header, recounted from the board's
// verdict labels at every call by the box rules (the labels are the only
// record of a verdict).
#include "windows/score.h"

#include "core/box_rules.h"
#include "windows/dialog_board.h"
#include "core/score_rules.h"
#include "windows/control_ids.h"
#include "windows/player_state.h"

namespace {

// The recount put off while the board is laid out: the last one asked for.
struct HeldRecount {
  bool holding = false;  // between holdScoreUpdates and releaseScoreUpdates
  Quiz* quiz = nullptr;  // the last recount asked for meanwhile, or none
  HWND board = nullptr;  // its board
};
HeldRecount held;

}  // namespace

void holdScoreUpdates() {
  held.holding = true;
  held.quiz = nullptr;
  held.board = nullptr;
}

void releaseScoreUpdates() {
  held.holding = false;
  if (held.quiz) updateScore(held.quiz, held.board);
  held.quiz = nullptr;
  held.board = nullptr;
}

void updateScore(Quiz* quiz, HWND board) {
  if (!quiz) return;
  if (held.holding) {
    held.quiz = quiz;
    held.board = board;
    return;
  }
  const int solved = solvedQuestions(*quiz, DialogBoard(board));

  HWND header = asWindow(quiz->headerWindow);
  char score[32];
  formatScoreText(*quiz, solved, score);
  SetDlgItemTextA(header, kScoreLabelId, score);
  // Scores above the table's 100 slots have no code.
  char code[kTextSize];
  copyText(code, rewardCodeFor(*quiz, solved));
  SetDlgItemTextA(header, kCodeEditId, code);
}
