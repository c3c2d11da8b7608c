// The answer sheet's failure message. A message box takes the keyboard focus,
// and an answer box judges itself when it loses the focus: this one loss is
// not the player leaving the box, so it must not judge it.
#include "windows/sheet_message.h"

#include "core/message_seam.h"

namespace {

struct SheetMessageState {
  HWND boxLeftForMessage = nullptr;  // the focus when the message was shown, until its loss is told apart
} state;

constexpr char kMessageCaption[] = "Zembo";

}  // namespace

void showSheetMessage(const char* text) {
  HWND focus = GetFocus();
  state.boxLeftForMessage = focus;
  showMessage(text, kMessageCaption);
  state.boxLeftForMessage = nullptr;
  if (focus && IsWindow(focus) && GetFocus() != focus) SetFocus(focus);
}

bool focusTakenBySheetMessage(HWND box) {
  if (!box || box != state.boxLeftForMessage) return false;
  state.boxLeftForMessage = nullptr;
  return true;
}
