// The HeaderBar dialog: score, reward code, title, explanation, link, author.
#pragma once

#include <windows.h>

#include "windows/display_scale.h"

INT_PTR CALLBACK headerBarProc(HWND header, UINT message, WPARAM wParam, LPARAM lParam);
void styleLinkLabel(HWND label);
// A new link font at the display's DPI in place of the one kept (none when
// none was made yet).
FontSwap remakeLinkFont();
// What the link label opens and shows: the quiz's own link when it has one
// (its text, or the address when it has none); without one the label is
// empty and a click opens nothing, since no address is made up for a quiz.
const char* linkAddress();
const char* linkText();
