// Windows' high-contrast mode: whether the pupil chose it, and the system's
// colours the player paints with while it is on (each window's own colour
// handlers ask here first).
#pragma once

#include <windows.h>

// As last read: at the first question, then again at every settings or
// system colour change (rereadHighContrast).
bool highContrast();
void rereadHighContrast();

// Text in the system colour text on the system colour background (COLOR_...
// numbers), whose brush comes back; the system owns it.
HBRUSH systemColours(HDC dc, int background, int text);
