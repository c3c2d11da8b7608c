// The board's scrolling.
#pragma once

#include <windows.h>

void updateScrollRanges(HWND board);

// The part of a wheel's turning not yet scrolled, kept by each window that
// scrolls the board by it: devices send fractions and multiples of a notch.
struct WheelSum {
  int vertical = 0;
  int horizontal = 0;
};
// A WM_MOUSEWHEEL or WM_MOUSEHWHEEL: one line per whole notch in the sum.
void scrollBoardByWheel(HWND board, UINT message, WPARAM wParam, WheelSum& sum);
// The board's controls hand these to the board, as Windows' default processing
// does: Wine's edit control keeps every wheel message, and its default
// processing hands no sideways one to the parent.
inline bool isWheelMessage(UINT message) { return message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL; }
// Scrolls just enough to show the control and, for an answer box, its verdict
// label, with its question's number when all three fit; nothing while the
// board is hidden, before it has its size.
void scrollControlIntoView(HWND board, HWND control);
// The same for the control with the keyboard focus, when it is the board's.
void scrollFocusIntoView(HWND board);
void onBoardSize(HWND board);
// Scrolls to the content's top left corner, where the controls stand at
// their laid-out places (before they are scaled to another DPI).
void scrollBoardToOrigin(HWND board);
void onBoardVScroll(HWND board, WPARAM wParam);
void onBoardHScroll(HWND board, WPARAM wParam);
