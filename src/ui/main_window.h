// Start-up, the MainWindow and shutdown.
#pragma once

#include <windows.h>

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HWND createStaticLabel(HWND parent, const char* text, int x, int y, int width, int height, int id);
// The whole run, from class registration to the last release; the exit code.
int runPlayer(HINSTANCE instance);
