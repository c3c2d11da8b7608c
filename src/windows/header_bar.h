// The HeaderBar dialog: score, reward code, title, explanation, link, author.
#pragma once

#include <windows.h>

INT_PTR CALLBACK headerBarProc(HWND header, UINT message, WPARAM wParam, LPARAM lParam);
void styleLinkLabel(HWND label);
// The maker's web address (a build setting).
const char* makerAddress();
// What the link label opens and shows: the quiz's own link when it has one
// (its text, or the address when it has none), otherwise the maker's address.
const char* linkAddress();
const char* linkText();
