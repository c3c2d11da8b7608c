// The HeaderBar dialog: score, reward code, title, explanation, link, author.
#pragma once

#include <windows.h>

INT_PTR CALLBACK headerBarProc(HWND header, UINT message, WPARAM wParam, LPARAM lParam);
void styleLinkLabel(HWND label);
// What the link label opens and shows: the quiz's own link when it has one
// (its text, or the address when it has none); without one the label is
// empty and a click opens nothing, since no address is made up for a quiz.
const char* linkAddress();
const char* linkText();
