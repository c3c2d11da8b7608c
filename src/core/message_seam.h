// The one way portable code shows a message: a message box in the player (or
// a test's recorder, through its test seam), standard error in the tool.
// Each program links one.
#pragma once

void showMessage(const char* text, const char* caption);
