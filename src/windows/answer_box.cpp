// Answer entry boxes: Edit controls subclassed so that they judge themselves on
// leaving and on Enter, never take Enter or Tab characters, scroll the board
// with the page and arrow keys, and give F1 (try everywhere) and F2 (save).
#include "windows/answer_box.h"

#include <cstdint>

#include "windows/check_answer.h"
#include "windows/dialog_board.h"
#include "windows/score.h"
#include "windows/answer_sheet.h"
#include "windows/board_scroll.h"
#include "windows/board_controls.h"
#include "windows/control_ids.h"
#include "windows/player_state.h"
#include "windows/sheet_message.h"

namespace {

constexpr WPARAM kEnterChar = 13;
constexpr WPARAM kTabChar = 9;
constexpr LPARAM kSelectAllEnd = kTextSize;

struct AnswerBoxState {
  // F1 hands the focus to every unsolved box in turn: only where it lands is shown.
  bool fillingBoxes = false;
};
AnswerBoxState state;

HWND boardOf(HWND box) { return GetParent(box); }

void judge(HWND box) {
  if (theQuiz) checkAnswer(theQuiz, boardOf(box), GetDlgCtrlID(box));
}

void pageUp(HWND box) { SendMessageA(boardOf(box), WM_VSCROLL, SB_PAGEUP, 0); }
void pageDown(HWND box) { SendMessageA(boardOf(box), WM_VSCROLL, SB_PAGEDOWN, 0); }
void saveSheet(HWND box) { saveAnswerSheet(boardOf(box)); }

struct KeyAction {
  WPARAM key;
  void (*action)(HWND box);
};

// Enter is not here: it judges and is consumed, where these pass the key on.
constexpr KeyAction kKeyActions[] = {
    {VK_PRIOR, pageUp},
    {VK_UP, pageUp},
    {VK_NEXT, pageDown},
    {VK_DOWN, pageDown},
    {VK_F1, fillUnsolvedBoxes},
    {VK_F2, saveSheet},
};

// True when the key was consumed.
bool onKeyAction(HWND box, WPARAM key) {
  if (key == VK_RETURN) {
    judge(box);
    return true;
  }
  for (const KeyAction& entry : kKeyActions) {
    if (entry.key == key) {
      entry.action(box);
      break;
    }
  }
  return false;
}

LRESULT passOn(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(previousBoxProc, box, message, wParam, lParam);
}

}  // namespace

void subclassAnswerBox(HWND box) {
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(answerBoxProc)));
  // A failed call, or a box handed over twice, must not leave the boxes
  // calling nothing or calling themselves.
  if (previous && previous != answerBoxProc) previousBoxProc = previous;
}

LRESULT CALLBACK answerBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
      SendMessageA(box, EM_SETSEL, 0, kSelectAllEnd);
      if (!state.fillingBoxes) scrollControlIntoView(boardOf(box), box);
      break;
    case WM_KILLFOCUS:
      if (!focusTakenBySheetMessage(box)) judge(box);
      break;
    case WM_CHAR:
      if (wParam == kEnterChar || wParam == kTabChar) return 0;
      break;
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
      if (onKeyAction(box, wParam)) return 1;
      break;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // A one-line box has nothing to scroll: the wheel scrolls the board.
      return SendMessageA(boardOf(box), message, wParam, lParam);
  }
  return passOn(box, message, wParam, lParam);
}

void fillUnsolvedBoxes(HWND box) {
  HWND board = boardOf(box);
  char text[kTextSize] = "";
  GetWindowTextA(box, text, kTextSize);
  // No judging here: each focus move makes the box it leaves judge itself, and
  // the last filled box is judged when the focus comes back.
  state.fillingBoxes = true;
  for (int64_t k = 1; theQuiz && k <= answerBoxCount(*theQuiz); ++k) {
    if (verdictIsBravo(board, static_cast<int>(kVerdictLabelBase + k))) continue;
    HWND other = boardControl(board, static_cast<int>(kAnswerBoxBase + k));
    if (!other) continue;  // a missing box: never hand the focus to nothing
    SetWindowTextA(other, text);
    SetFocus(other);
  }
  SetFocus(box);
  state.fillingBoxes = false;
  scrollControlIntoView(board, box);
}
