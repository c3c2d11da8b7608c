// The picture controls share the static class's procedure: each waiting one
// is subclassed until its next paint, then given back that procedure. The
// board's scrolling (board_scroll.cpp) asks for the far ones to be released.
#include "windows/board_pictures.h"

#include "windows/board_controls.h"
#include "windows/control_ids.h"
#include "windows/display_scale.h"
#include "windows/pictures.h"

namespace {

enum PictureKind { kQuestionPicture, kRevealPicture, kPictureKinds };

// One question's picture control. An entry whose control is not the one at
// hand is a former board's: the control starts afresh.
struct BoardPicture {
  HWND control;               // the control described
  bool revealed;              // the judge revealed the question: its reveal comes back, never its own picture
  bool framed;                // the layout sized the control from the headers: emptyFrame holds
  bool tried[kPictureKinds];  // decoded once already: decoding it again spends no more of the run's budget
  RECT emptyFrame;            // where the control goes should no picture decode, in the design's pixels
};

struct BoardPicturesState {
  WNDPROC staticProc = nullptr;            // the static class's procedure, from the first subclassed control
  BoardPicture byQuestion[kMaxQuestions];  // question i at i - 1
} state;

// A control at least this many client sizes outside the client area lets its bitmap go.
constexpr int kReleaseDistance = 2;

int questionOf(HWND control) { return static_cast<int>(GetWindowLongPtrA(control, GWLP_ID)) - kPictureBase; }

// The entry of the control of question (from 1): a fresh one for a new control.
BoardPicture& entryOf(HWND control, int question) {
  BoardPicture& entry = state.byQuestion[question - 1];
  if (entry.control != control) entry = {control, false, false, {false, false}, {}};
  return entry;
}

// Stored at most the design's box, a picture is stretched to the box at the
// display's DPI: larger, not sharper.
HBITMAP loadFitted(BoardPicture& entry, PictureKind kind, int id) {
  const bool again = entry.tried[kind];
  entry.tried[kind] = true;
  const int box = scaled(kPictureBox);
  return again ? reloadResourcePicture(id, box, box) : loadResourcePicture(nullptr, id, kImageType, box, box);
}

void fill(HWND control) {
  SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(state.staticProc));
  int question = questionOf(control);
  if (question < 1 || question > kMaxQuestions) return;
  BoardPicture& entry = entryOf(control, question);
  HBITMAP bitmap = entry.revealed ? loadFitted(entry, kRevealPicture, kRevealPictureBase + question - 1) : nullptr;
  if (!bitmap) bitmap = loadFitted(entry, kQuestionPicture, kQuestionPictureBase + question);
  if (!bitmap) {
    if (!entry.framed) return;  // a picture decoded at layout stays at its size, empty
    const RECT& design = entry.emptyFrame;
    const RECT frame = scaledRect(design.left, design.top, design.right - design.left, design.bottom - design.top);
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

void waitForPaint(HWND control) {
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(waitingPictureProc)));
  if (!state.staticProc) state.staticProc = previous;
}

// The static control keeps its size when its bitmap goes (SS_CENTERIMAGE),
// so the board's layout never moves.
void release(HWND control, int question) {
  if (isWaiting(control) || !SendMessageA(control, STM_GETIMAGE, IMAGE_BITMAP, 0)) return;
  BoardPicture& entry = entryOf(control, question);
  // A control first seen here got its own picture from the layout.
  if (!entry.revealed) entry.tried[kQuestionPicture] = true;
  waitForPaint(control);
  HGDIOBJ shown = reinterpret_cast<HGDIOBJ>(SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, 0));
  if (shown) DeleteObject(shown);
}

bool isFar(const RECT& r, int width, int height) {
  return r.bottom < -kReleaseDistance * height || r.top > (1 + kReleaseDistance) * height ||
         r.right < -kReleaseDistance * width || r.left > (1 + kReleaseDistance) * width;
}

}  // namespace

void showPictureWhenPainted(HWND control, int question, const RECT& emptyFrame) {
  if (!control || question < 1 || question > kMaxQuestions) return;
  BoardPicture& entry = entryOf(control, question);
  entry.framed = true;
  entry.emptyFrame = emptyFrame;
  waitForPaint(control);
}

bool revealPictureWhenPainted(HWND control, int question) {
  if (!control || question < 1 || question > kMaxQuestions) return false;
  BoardPicture& entry = entryOf(control, question);
  entry.revealed = true;
  if (isWaiting(control)) return true;
  entry.tried[kRevealPicture] = true;  // the caller decodes it now
  return false;
}

bool pictureRevealed(int question) {
  return question >= 1 && question <= kMaxQuestions && state.byQuestion[question - 1].revealed;
}

void refitBoardPictures(HWND board) {
  for (int question = 1; question <= kMaxQuestions; ++question)
    if (HWND control = boardControl(board, kPictureBase + question)) release(control, question);
}

void releaseFarPictures(HWND board) {
  RECT client{};
  // A minimised board shows nothing, yet comes back as it was.
  if (!GetClientRect(board, &client) || client.right <= 0 || client.bottom <= 0) return;
  for (int question = 1; question <= kMaxQuestions; ++question) {
    HWND control = boardControl(board, kPictureBase + question);
    if (!control) continue;
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, board, reinterpret_cast<POINT*>(&r), 2);
    if (isFar(r, client.right, client.bottom)) release(control, question);
  }
}
