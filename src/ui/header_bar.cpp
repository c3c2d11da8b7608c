// The header bar.
#include "ui/header_bar.h"

// The dialog procedure handles no message, and the address comes from a macro.
INT_PTR CALLBACK headerBarProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
void styleLinkLabel(HWND) {}
const char* makerAddress() { return ZEMBO_MAKER_URL; }
