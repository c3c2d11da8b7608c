// The quiz board layout.
#include "ui/quiz_board.h"

INT_PTR CALLBACK quizBoardProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
HFONT createAnswerFont(Quiz&) { return nullptr; }
