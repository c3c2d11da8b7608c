// The answer boxes' behaviour under the keyboard (subclassed Edit controls).
#pragma once

#include <windows.h>

void subclassAnswerBox(HWND box);
LRESULT CALLBACK answerBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
void fillUnsolvedBoxes(HWND box);
