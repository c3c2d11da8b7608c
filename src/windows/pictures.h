// Pictures from IMG resources, decoded by OLE and scaled to fit a box.
#pragma once

#include <windows.h>

#include <cstdint>

HBITMAP loadResourcePicture(HMODULE module, int id, const char* type, int maxWidth, int maxHeight);
// An IMG picture of the own module decoded before, whose bitmap was let go:
// its pixels counted at that first decoding, so they count no more.
HBITMAP reloadResourcePicture(int id, int maxWidth, int maxHeight);
HBITMAP decodePicture(const void* bytes, DWORD length);
HBITMAP scaleBitmapToFit(HBITMAP source, int maxWidth, int maxHeight);
int scaledPictureHeight(int question);

// A picture's size once fitted to the box, from its file's headers alone:
// Known, Missing (no resource, or headers no decoder is shown), or Unsure
// where only decoding it tells what the decoder shows.
enum class PictureFit { Known, Missing, Unsure };
PictureFit fittedPictureSize(int id, int maxWidth, int maxHeight, int& width, int& height);

// Pictures larger than kMaxShownPicturePixels, and every picture once the
// run has decoded kDecodedPixelBudget pixels, are not decoded: none. Test
// seam: another budget, with nothing decoded yet.
void setPictureBudgetForTest(int64_t pixels);
