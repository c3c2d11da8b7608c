// Start-up floors: the player with the board's windows as they are, but one
// piece of the work taken out, linked in place of the real one.
//   FLOOR_NO_JUDGE: no question is judged (every label keeps its "?").
//   FLOOR_READY_BITMAPS: every picture is a ready bitmap of the benchmark
//     pictures' fitted size, given to its control at layout; nothing decodes.
#include <windows.h>

#include "windows/check_answer.h"
#include "windows/pictures.h"

#ifdef FLOOR_NO_JUDGE
void checkAnswer(Quiz*, HWND, int) {}
#endif

#ifdef FLOOR_READY_BITMAPS
namespace {
constexpr int kWidth = 260, kHeight = 195;  // a 640 x 480 picture fitted to 260 x 260
}

HBITMAP loadResourcePicture(HMODULE, int, const char*, int, int) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

HBITMAP reloadResourcePicture(int id, int maxWidth, int maxHeight) {
  return loadResourcePicture(nullptr, id, "IMG", maxWidth, maxHeight);
}

// Unsure: the layout takes each bitmap at once.
PictureFit fittedPictureSize(int, int, int, int&, int&) { return PictureFit::Unsure; }
#endif
