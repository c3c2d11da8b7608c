// The score and reward code in the header, recounted from the board's
// verdict labels at every call: the labels are the only record of a verdict.
#include "judge/score.h"

#include <cstring>

#include "judge/verdict.h"
#include "quiz/format_text.h"
#include "ui/control_ids.h"
#include "ui/player_state.h"

namespace {

constexpr const char* kNoCode = "      ";  // six blanks: no reward for a score of 0

// The recount put off while the board is laid out: the last one asked for.
bool held = false;
Quiz* heldQuiz = nullptr;
HWND heldBoard = nullptr;

bool questionSolved(const Quiz& quiz, HWND board, int question) {
  int perQuestion = boxesPerQuestion(quiz);
  int good = 0;
  for (int j = 1; j <= perQuestion; ++j) {
    if (j == 2 && quiz.scoreFirstAnswerOnly == 1)
      ++good;
    else if (verdictIsBravo(board, kVerdictLabelBase + (question - 1) * perQuestion + j))
      ++good;
  }
  return good == perQuestion;
}

}  // namespace

bool verdictIsBravo(HWND board, int labelId) {
  char text[kTextSize] = "";
  GetDlgItemTextA(board, labelId, text, kTextSize);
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
    if (questionSolved(*quiz, board, q)) ++solved;

  HWND header = asWindow(quiz->headerWindow);
  char score[32];
  formatText(score, sizeof score, " %d / %d", solved, quiz->questionCount);
  SetDlgItemTextA(header, kScoreLabelId, score);

  // Scores above the table's 100 slots have no code.
  char code[kTextSize];
  if (solved >= 1 && solved <= kRewardCodeSlots)
    copyText(code, quiz->rewardCodes[solved - 1]);
  else
    copyText(code, kNoCode);
  SetDlgItemTextA(header, kCodeEditId, code);
}
