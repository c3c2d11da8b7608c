// Pictures from resources.
#include "ui/pictures.h"

// Every request gives a null bitmap and the scaled height is 0, so callers must accept null.
HBITMAP loadResourcePicture(HMODULE, int, const char*, int, int) { return nullptr; }
HBITMAP decodePicture(const void*, DWORD) { return nullptr; }
HBITMAP scaleBitmapToFit(HBITMAP, int, int) { return nullptr; }
int scaledPictureHeight(int) { return 0; }
