// The board's colours.
#pragma once

#include <windows.h>

// The brush for a static control of the board, or nullptr for the defaults.
HBRUSH onBoardCtlColorStatic(HWND board, HDC dc, HWND control);
HBRUSH onBoardCtlColorDlg();
