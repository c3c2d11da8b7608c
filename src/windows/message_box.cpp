// The player's messages: an ownerless message box, or a test's recorder.
#include <windows.h>

#include "core/message_seam.h"
#include "windows/test_seams.h"

namespace {

struct MessageState {
  MessageShower shower = nullptr;  // a test's recorder; none in the player
};
MessageState state;

}  // namespace

void showMessage(const char* text, const char* caption) {
  if (state.shower) {
    state.shower(text, caption);
    return;
  }
  MessageBoxA(nullptr, text, caption, MB_OK);
}

void setMessageShowerForTest(MessageShower shower) { state.shower = shower; }
