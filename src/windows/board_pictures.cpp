// The picture controls share the static class's procedure: each waiting one
// is subclassed until its first paint, then given back that procedure.
#include "windows/board_pictures.h"

#include "windows/control_ids.h"
#include "windows/pictures.h"

namespace {

struct WaitingPicture {
  bool revealed;    // the reveal picture first
  RECT emptyFrame;  // where the control goes should no picture decode
};

struct BoardPicturesState {
  WNDPROC staticProc = nullptr;           // the static class's procedure, from the first subclassed control
  WaitingPicture waiting[kMaxQuestions];  // by question, while its control waits for its first paint
} state;

int questionOf(HWND control) { return static_cast<int>(GetWindowLongPtrA(control, GWLP_ID)) - kPictureBase; }

HBITMAP loadFitted(int id) { return loadResourcePicture(nullptr, id, kImageType, kPictureBox, kPictureBox); }

void fill(HWND control) {
  SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(state.staticProc));
  int question = questionOf(control);
  if (question < 1 || question > kMaxQuestions) return;
  const WaitingPicture& picture = state.waiting[question - 1];
  HBITMAP bitmap = picture.revealed ? loadFitted(kRevealPictureBase + question - 1) : nullptr;
  if (!bitmap) bitmap = loadFitted(kQuestionPictureBase + question);
  if (!bitmap) {
    const RECT& frame = picture.emptyFrame;
    MoveWindow(control, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    return;
  }
  SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

LRESULT CALLBACK waitingPictureProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) fill(control);
  return CallWindowProcA(state.staticProc, control, message, wParam, lParam);
}

bool isWaiting(HWND control) {
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(control, GWLP_WNDPROC)) == waitingPictureProc;
}

}  // namespace

void showPictureWhenPainted(HWND control, int question, const RECT& emptyFrame) {
  if (!control || question < 1 || question > kMaxQuestions) return;
  state.waiting[question - 1] = {false, emptyFrame};
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(waitingPictureProc)));
  if (!state.staticProc) state.staticProc = previous;
}

bool revealPictureWhenPainted(HWND control, int question) {
  if (!control || question < 1 || question > kMaxQuestions || !isWaiting(control)) return false;
  state.waiting[question - 1].revealed = true;
  return true;
}
