// Picture controls that get their bitmap when they are first painted: the
// layout knows their sizes from the pictures' headers, so only what the
// board shows is ever decoded. A picture scrolled far out of view gives its
// bitmap back and is decoded again when it is next painted.
#pragma once

#include <windows.h>

// The control of question (from 1) shows its picture at its first paint;
// should the picture not decode then, the control becomes the empty frame
// (given in the design's pixels, at 96 DPI).
void showPictureWhenPainted(HWND control, int question, const RECT& emptyFrame);

// The judge reveals the question's picture. When the control has no bitmap
// yet, its question's reveal picture is what its next paint shows (the
// question's picture should the reveal not decode): true. False when the
// control shows a bitmap: the caller gives it the reveal. Either way the
// reveal is what the control shows again after a release.
bool revealPictureWhenPainted(HWND control, int question);

// True once the judge revealed the picture of question (from 1).
bool pictureRevealed(int question);

// Releases the bitmaps of the board's picture controls lying more than two
// client heights (or widths) outside its client area; each keeps its size
// and gets the same bitmap again at its next paint.
void releaseFarPictures(HWND board);

// After a DPI change: every picture shown is decoded again at its next
// paint, for the new size of its box.
void refitBoardPictures(HWND board);
