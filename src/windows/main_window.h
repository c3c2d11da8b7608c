// Start-up, the MainWindow and shutdown.
#pragma once

#include <windows.h>

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HWND createStaticLabel(HWND parent, const char* text, int x, int y, int width, int height, int id);
// The whole run, from class registration to the last release; the exit code.
int runPlayer(HINSTANCE instance);

// runPlayer in its three pieces, for tests.
// Registration, the quiz record, the media host, the windows, all shown.
// False when the class cannot be registered or the main window not created;
// what was made is then released again.
bool startPlayer(HINSTANCE instance);
// GetMessageA until WM_QUIT; its code.
int runMessageLoop();
// Takes the windows down and releases the record and the label brush.
void shutdownPlayer();

// The WM_SIZE layout of the header, the board and the version label.
void layoutMainWindow(HWND window);
// Centres a top-level window on the desktop without resizing it.
void centreOnDesktop(HWND window);
