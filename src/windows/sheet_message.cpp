// The answer sheet's failure message. A message box takes the keyboard focus,
// and an answer box judges itself when it loses the focus: this one loss is
// not the player leaving the box, so it must not judge it.
#include "windows/sheet_message.h"

#include "core/message_seam.h"

namespace {

constexpr char kMessageCaption[] = "Zembo";

HWND boxLeftForMessage = nullptr;  // the focus when the message was shown

}  // namespace

void showSheetMessage(const char* text) {
  HWND focus = GetFocus();
  boxLeftForMessage = focus;
  showMessage(text, kMessageCaption);
  boxLeftForMessage = nullptr;
  if (focus && IsWindow(focus) && GetFocus() != focus) SetFocus(focus);
}

bool focusTakenBySheetMessage(HWND box) {
  if (!box || box != boxLeftForMessage) return false;
  boxLeftForMessage = nullptr;
  return true;
}
