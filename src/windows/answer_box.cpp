// Answer entry boxes: Edit controls subclassed so that they judge themselves on
// leaving and on Enter, never take Enter or Tab characters, scroll the board
// with the page and arrow keys, and give F1 (the text into the boxes it is
// right for) and F2 (save).
#include "windows/answer_box.h"

#include "core/box_rules.h"
#include "windows/accessible_names.h"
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
    {VK_PRIOR, pageUp},         {VK_UP, pageUp},    {VK_NEXT, pageDown}, {VK_DOWN, pageDown},
    {VK_F1, fillUnsolvedBoxes}, {VK_F2, saveSheet},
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
      scrollControlIntoView(boardOf(box), box);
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
    case WM_GETOBJECT: {
      LRESULT object = 0;
      if (answerAccessibleObject(box, wParam, lParam, object)) return object;
      break;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // A one-line box has nothing to scroll: the wheel scrolls the board.
      return SendMessageA(boardOf(box), message, wParam, lParam);
  }
  return passOn(box, message, wParam, lParam);
}

// Only where the judge says "BRAVO" to the text: every other box keeps what
// the pupil typed there. Judged in place, so the focus never moves.
void fillUnsolvedBoxes(HWND box) {
  if (!theQuiz) return;
  HWND board = boardOf(box);
  int taking[kMaxAnswerBoxes];
  const int count = boxesTakingText(*theQuiz, DialogBoard(board), GetDlgCtrlID(box), taking, kMaxAnswerBoxes);
  char text[kTextSize] = "";
  GetWindowTextA(box, text, kTextSize);
  for (int n = 0; n < count; ++n) {
    setBoardText(board, taking[n], text);
    checkAnswer(theQuiz, board, taking[n]);
  }
  // The keys may have scrolled the box away: F1 ends with it in view.
  scrollControlIntoView(board, box);
}
