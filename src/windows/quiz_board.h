// The QuizBoard dialog: its layout, built once in WM_INITDIALOG.
#pragma once

#include <windows.h>

#include "core/quiz_record.h"

INT_PTR CALLBACK quizBoardProc(HWND board, UINT message, WPARAM wParam, LPARAM lParam);
HFONT createAnswerFont(Quiz& quiz);
