// The process-wide state of the player: what the design names, nothing more.
#pragma once

#include <windows.h>

#include "core/quiz_record.h"

extern Quiz* theQuiz;    // the one quiz record, set right after initQuiz
extern HWND mainWindow;  // the MainWindow
extern HWND headerBar;   // the HeaderBar dialog
extern HWND quizBoard;   // the QuizBoard dialog
extern int boardWidth;   // content extent of the board, in the design's pixels (at 96 DPI)
extern int boardHeight;
extern WNDPROC previousBoxProc;  // the Edit procedure the answer boxes replace

// Handle casts between the record's opaque fields and GDI types.
inline HBRUSH asBrush(PlatformHandle h) { return static_cast<HBRUSH>(h); }
inline HFONT asFont(PlatformHandle h) { return static_cast<HFONT>(h); }
inline HWND asWindow(PlatformHandle h) { return static_cast<HWND>(h); }
