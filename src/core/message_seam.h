// The one way portable code shows a message: a message box in the player,
// standard error in the tool, a recorder in tests. Each program links one.
#pragma once

void showMessage(const char* text, const char* caption);
