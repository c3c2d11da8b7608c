// Pictures from IMG resources: their headers checked, decoded by the OLE
// picture loader, then stretched with halftoning to fit a box with their
// proportions kept.
#include "windows/pictures.h"

#include <ole2.h>
#include <olectl.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/picture_header.h"
#include "windows/quiz_win32.h"
#include "windows/control_ids.h"
#include "core/fit_size.h"

namespace {

constexpr int kPictureBox = 260;  // both callers fit pictures into 260 x 260

// COM for the span of one decoding; balanced only when it was initialised,
// so a thread already in another apartment mode is left as it was.
struct ComScope {
  HRESULT result = CoInitialize(nullptr);
  ~ComScope() {
    if (SUCCEEDED(result)) CoUninitialize();
  }
};

bool bitmapSize(HBITMAP bitmap, int& width, int& height) {
  BITMAP info{};
  if (!bitmap || GetObjectA(bitmap, sizeof info, &info) != sizeof info) return false;
  width = info.bmWidth;
  height = std::abs(info.bmHeight);
  return width > 0 && height > 0;
}

// The picture's bitmap copied out of the picture object; none for icons and
// metafiles, which the quizzes do not use.
HBITMAP copyPictureBitmap(IPicture* picture) {
  SHORT type = PICTYPE_NONE;
  OLE_HANDLE handle = 0;
  if (FAILED(picture->get_Type(&type)) || type != PICTYPE_BITMAP) return nullptr;
  if (FAILED(picture->get_Handle(&handle)) || !handle) return nullptr;
  // OLE_HANDLE is 32 bits; GDI handles only use their low 32 bits.
  HANDLE bitmap = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(handle));
  return static_cast<HBITMAP>(CopyImage(bitmap, IMAGE_BITMAP, 0, 0, 0));
}

}  // namespace

HBITMAP loadResourcePicture(HMODULE module, int id, const char* type, int maxWidth, int maxHeight) {
  const ResourceBytes resource = findResourceBytes(module, type, id);
  HBITMAP full = resource.bytes ? decodePicture(resource.bytes, resource.size) : nullptr;
  if (!full) return nullptr;
  HBITMAP scaled = scaleBitmapToFit(full, maxWidth, maxHeight);
  DeleteObject(full);
  return scaled;
}

HBITMAP decodePicture(const void* bytes, DWORD length) {
  if (!bytes || length == 0 || length > static_cast<DWORD>(LONG_MAX)) return nullptr;
  // The system's decoders trust these headers; some crash on damaged ones.
  PictureHeader header;
  if (readPictureHeader(static_cast<const uint8_t*>(bytes), length, header) != PictureCheck::Ok) return nullptr;
  ComScope com;
  // The stream works on its own copy, never on the read-only resource.
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, length);
  if (!block) return nullptr;
  std::memcpy(block, bytes, length);
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream)) || !stream) {
    GlobalFree(block);
    return nullptr;
  }
  IPicture* picture = nullptr;
  HRESULT loaded = OleLoadPicture(stream, static_cast<LONG>(length), FALSE, IID_IPicture,
                                  reinterpret_cast<void**>(&picture));
  HBITMAP copy = nullptr;
  if (SUCCEEDED(loaded) && picture) {
    copy = copyPictureBitmap(picture);
    picture->Release();
  }
  stream->Release();  // frees the block too
  return copy;
}

HBITMAP scaleBitmapToFit(HBITMAP source, int maxWidth, int maxHeight) {
  int w = 0, h = 0;
  if (!bitmapSize(source, w, h)) return nullptr;
  FitSize fit = fitSize(w, h, maxWidth, maxHeight);
  // A side that truncates to nothing (a 10000 x 1 strip) leaves no picture.
  if (fit.width <= 0 || fit.height <= 0) return nullptr;

  HDC screen = GetDC(nullptr);
  if (!screen) return nullptr;
  HDC from = CreateCompatibleDC(screen);
  HDC to = CreateCompatibleDC(screen);
  HBITMAP result = CreateCompatibleBitmap(screen, fit.width, fit.height);
  if (from && to && result) {
    HGDIOBJ oldFrom = SelectObject(from, source);
    HGDIOBJ oldTo = SelectObject(to, result);
    SetStretchBltMode(to, HALFTONE);
    SetBrushOrgEx(to, 0, 0, nullptr);  // required after choosing HALFTONE
    BOOL drawn = StretchBlt(to, 0, 0, fit.width, fit.height, from, 0, 0, w, h, SRCCOPY);
    SelectObject(to, oldTo);
    SelectObject(from, oldFrom);
    if (!drawn) {
      DeleteObject(result);
      result = nullptr;
    }
  } else if (result) {
    DeleteObject(result);
    result = nullptr;
  }
  if (to) DeleteDC(to);
  if (from) DeleteDC(from);
  ReleaseDC(nullptr, screen);
  return result;
}

int scaledPictureHeight(int question) {
  HBITMAP picture = loadResourcePicture(nullptr, kQuestionPictureBase + question, "IMG", kPictureBox, kPictureBox);
  int w = 0, h = 0;
  bool known = bitmapSize(picture, w, h);
  if (picture) DeleteObject(picture);
  return known ? h : 0;
}
