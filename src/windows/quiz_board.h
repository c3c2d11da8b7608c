// The QuizBoard dialog: its layout, built once in WM_INITDIALOG.
#pragma once

#include <windows.h>

#include "core/quiz_record.h"
#include "windows/display_scale.h"

INT_PTR CALLBACK quizBoardProc(HWND board, UINT message, WPARAM wParam, LPARAM lParam);
// The answer font at the display's DPI, kept in the record (the caller
// deletes the one it replaces).
HFONT createAnswerFont(Quiz& quiz);
// After changeDisplayDpi: the board's controls scaled from fromDpi, their
// fonts swapped, its pictures decoded again for their new boxes, its scroll
// ranges made for the new extent.
void rescaleBoard(HWND board, int fromDpi, const FontSwap* swaps, int count);
