// Pictures from IMG resources, decoded by OLE and scaled to fit a box.
#pragma once

#include <windows.h>

HBITMAP loadResourcePicture(HMODULE module, int id, const char* type, int maxWidth, int maxHeight);
HBITMAP decodePicture(const void* bytes, DWORD length);
HBITMAP scaleBitmapToFit(HBITMAP source, int maxWidth, int maxHeight);
int scaledPictureHeight(int question);
