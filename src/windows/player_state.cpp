// The process-wide state of the player.
#include "windows/player_state.h"

Quiz* theQuiz = nullptr;
HWND mainWindow = nullptr;
HWND headerBar = nullptr;
HWND quizBoard = nullptr;
int boardWidth = 0;
int boardHeight = 0;
WNDPROC previousBoxProc = nullptr;
