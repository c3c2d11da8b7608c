// Judging one answer box by the box rules (box_rules.h) through the board's
// controls: the verdict into its label, the form matched into the box, the
// question's reveals once all its answers match, then the score recounted.
#include "windows/check_answer.h"

#include <cstring>

#include "core/box_rules.h"
#include "windows/accessible_names.h"
#include "windows/board_controls.h"
#include "windows/board_pictures.h"
#include "windows/dialog_board.h"
#include "windows/display_scale.h"
#include "windows/score.h"
#include "windows/control_ids.h"
#include "windows/pictures.h"
#include "windows/player_state.h"

namespace {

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
  // A control not painted yet shows the reveal at its first paint.
  if (!control || revealPictureWhenPainted(control, question + 1)) return;
  const int box = scaled(kPictureBox);
  HBITMAP picture = loadResourcePicture(nullptr, kRevealPictureBase + question, kImageType, box, box);
  if (!picture) return;
  // The control owns what it shows: the bitmap it gives back is ours to delete.
  HGDIOBJ old = reinterpret_cast<HGDIOBJ>(
      SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture)));
  if (old && old != picture) DeleteObject(old);
}

}  // namespace

void checkAnswer(Quiz* quiz, HWND board, int boxId) {
  if (!quiz) return;
  const BoxJudgement judged = judgeBox(*quiz, DialogBoard(board), boxId);
  if (judged.question < 0) return;
  const int explanationId = kExplanationBase + 1 + judged.question;
  if (judged.explanation == ExplanationChange::Show) setBoardText(board, explanationId, judged.explanationText);
  if (judged.explanation == ExplanationChange::Clear) setBoardText(board, explanationId, "");
  if (judged.revealPicture) revealPicture(board, judged.question);
  if (judged.rewrite) rewriteBox(board, boxId, judged.stored);
  // The box's description is its verdict: it changes with the label.
  if (setAnnouncedText(boardControl(board, boxId + kVerdictLabelOffset), judged.verdict))
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, boardControl(board, boxId), OBJID_CLIENT, CHILDID_SELF);
  updateScore(quiz, board);
}
