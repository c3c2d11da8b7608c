// The answer sheet's failure message, shown without judging the answer box
// whose focus the message box takes.
#pragma once

#include <windows.h>

// Shows text in a message box captioned "Zembo", then gives the focus back
// to the window that had it.
void showSheetMessage(const char* text);
// True once for the box whose focus that message took: its loss judges nothing.
bool focusTakenBySheetMessage(HWND box);
