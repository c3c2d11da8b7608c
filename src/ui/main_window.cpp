// Start-up, main window and shutdown.
#include "ui/main_window.h"

// Messages go straight to the system's default handling, no label is created and the run returns 0
// at once.
LRESULT CALLBACK mainWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }
HWND createStaticLabel(HWND, const char*, int, int, int, int, int) { return nullptr; }
int runPlayer(HINSTANCE) { return 0; }
