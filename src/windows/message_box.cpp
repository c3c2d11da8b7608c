// The player's messages: an ownerless message box.
#include <windows.h>

#include "core/message_seam.h"

void showMessage(const char* text, const char* caption) { MessageBoxA(nullptr, text, caption, MB_OK); }
