// Board scrolling and colours.
#include "ui/board_scroll.h"

// The scrolling handlers leave the board as it is, and both colour functions give a null brush.
void updateScrollRanges(HWND) {}
void scrollBoardByWheel(HWND, WPARAM) {}
void onBoardSize(HWND) {}
void onBoardVScroll(HWND, WPARAM) {}
void onBoardHScroll(HWND, WPARAM) {}
HBRUSH onBoardCtlColorStatic(HWND, HDC, HWND) { return nullptr; }
HBRUSH onBoardCtlColorDlg() { return nullptr; }
