// The player's entry point: arguments and show state are ignored.
#include <windows.h>

#include "windows/main_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return runPlayer(instance); }
