// What a screen reader reads of the board: the names of the answer boxes and
// media buttons, a box's verdict as its description, and the events that make
// a changed verdict or score heard.
#pragma once

#include <windows.h>

// WM_GETOBJECT of an answer box or media button: true when answered with our
// accessible object (result is then the procedure's return value); false
// hands the message on to the control's own procedure.
bool answerAccessibleObject(HWND control, WPARAM flags, LPARAM objectId, LRESULT& result);

// The control's text set; when it changed, the name change and the live
// region change are raised for whoever listens (a screen reader). True when
// the text changed.
bool setAnnouncedText(HWND control, const char* text);

// The accessible name and description the player gives a board control, in
// Windows-1252 (empty when it gives none and the standard one stands).
void accessibleNameOf(HWND control, char* name, int size);
void accessibleDescriptionOf(HWND control, char* description, int size);
