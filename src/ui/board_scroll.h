// The board's scrolling and colours.
#pragma once

#include <windows.h>

void updateScrollRanges(HWND board);
void scrollBoardByWheel(HWND board, WPARAM wParam);
void onBoardSize(HWND board);
void onBoardVScroll(HWND board, WPARAM wParam);
void onBoardHScroll(HWND board, WPARAM wParam);
// The brush for a static control of the board, or nullptr for the defaults.
HBRUSH onBoardCtlColorStatic(HWND board, HDC dc, HWND control);
HBRUSH onBoardCtlColorDlg();
