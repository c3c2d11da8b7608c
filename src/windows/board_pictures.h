// Picture controls that get their bitmap when they are first painted: the
// layout knows their sizes from the pictures' headers, so only what the
// board shows is ever decoded.
#pragma once

#include <windows.h>

// The control of question (from 1) shows its picture at its first paint;
// should the picture not decode then, the control becomes the empty frame.
void showPictureWhenPainted(HWND control, int question, const RECT& emptyFrame);

// When the control has not been painted yet, its question's reveal picture
// is what that first paint shows (the question's picture should the reveal
// not decode): true. False when the control already shows what it got.
bool revealPictureWhenPainted(HWND control, int question);
