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
#include "windows/module_resources.h"
#include "windows/quiz_loader.h"
#include "windows/control_ids.h"
#include "core/fit_size.h"

namespace {

// The screen and two memory contexts, made once and kept for the run: every
// scaling selects its bitmaps into them and back out.
struct ScalingContexts {
  HDC screen = nullptr, from = nullptr, to = nullptr;
};

struct PictureState {
  ScalingContexts contexts;                   // made at the first scaling
  int64_t decodedPixels = 0;                  // pixels handed to the decoder so far in this run
  int64_t pixelBudget = kDecodedPixelBudget;  // what decodedPixels may reach (setPictureBudgetForTest)
} state;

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

// The decoded picture object of a picture file, or none; the caller holds
// COM for as long as it uses it, and releases it. Charged: its pixels count
// against the run's budget.
IPicture* loadPictureObject(const void* bytes, DWORD length, bool charged = true) {
  if (!bytes || length == 0 || length > static_cast<DWORD>(LONG_MAX)) return nullptr;
  // The system's decoders trust these headers; some crash on damaged ones.
  PictureHeader header;
  if (readPictureHeader(static_cast<const uint8_t*>(bytes), length, header) != PictureCheck::Ok) return nullptr;
  // The decoder's time and memory follow the declared size, whatever the file's.
  const int64_t pixels = header.decoderPixels;
  if (pixels > kMaxShownPicturePixels) return nullptr;
  if (charged) {
    if (pixels > state.pixelBudget - state.decodedPixels) return nullptr;
    state.decodedPixels += pixels;
  }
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
  stream->Release();  // frees the block too; the picture holds its own pixels
  if (FAILED(loaded)) return nullptr;
  return picture;
}

const ScalingContexts* scalingContexts() {
  ScalingContexts& kept = state.contexts;
  if (!kept.screen) {
    HDC screen = GetDC(nullptr);
    if (!screen) return nullptr;
    kept.from = CreateCompatibleDC(screen);
    kept.to = CreateCompatibleDC(screen);
    if (!kept.from || !kept.to) {
      if (kept.from) DeleteDC(kept.from);
      if (kept.to) DeleteDC(kept.to);
      kept.from = kept.to = nullptr;
      ReleaseDC(nullptr, screen);
      return nullptr;
    }
    kept.screen = screen;
  }
  return &kept;
}

HBITMAP loadFittedPicture(HMODULE module, int id, const char* type, int maxWidth, int maxHeight, bool charged) {
  const ResourceBytes resource = findResourceBytes(module, type, id);
  ComScope com;
  IPicture* picture = resource.bytes ? loadPictureObject(resource.bytes, resource.size, charged) : nullptr;
  if (!picture) return nullptr;
  // Scaled straight from the picture's own bitmap, which is only read.
  SHORT kind = PICTYPE_NONE;
  OLE_HANDLE handle = 0;
  HBITMAP scaled = nullptr;
  if (SUCCEEDED(picture->get_Type(&kind)) && kind == PICTYPE_BITMAP && SUCCEEDED(picture->get_Handle(&handle)))
    scaled = scaleBitmapToFit(reinterpret_cast<HBITMAP>(static_cast<ULONG_PTR>(handle)), maxWidth, maxHeight);
  picture->Release();
  return scaled;
}

}  // namespace

HBITMAP loadResourcePicture(HMODULE module, int id, const char* type, int maxWidth, int maxHeight) {
  return loadFittedPicture(module, id, type, maxWidth, maxHeight, true);
}

HBITMAP reloadResourcePicture(int id, int maxWidth, int maxHeight) {
  return loadFittedPicture(nullptr, id, kImageType, maxWidth, maxHeight, false);
}

HBITMAP decodePicture(const void* bytes, DWORD length) {
  ComScope com;
  IPicture* picture = loadPictureObject(bytes, length);
  if (!picture) return nullptr;
  HBITMAP copy = copyPictureBitmap(picture);
  picture->Release();
  return copy;
}

HBITMAP scaleBitmapToFit(HBITMAP source, int maxWidth, int maxHeight) {
  int w = 0, h = 0;
  if (!bitmapSize(source, w, h)) return nullptr;
  FitSize fit = fitSize(w, h, maxWidth, maxHeight);
  // A side that truncates to nothing (a 10000 x 1 strip) leaves no picture.
  if (fit.width <= 0 || fit.height <= 0) return nullptr;

  const ScalingContexts* contexts = scalingContexts();
  if (!contexts) return nullptr;
  HDC from = contexts->from;
  HDC to = contexts->to;
  HBITMAP result = CreateCompatibleBitmap(contexts->screen, fit.width, fit.height);
  if (result) {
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
  }
  return result;
}

PictureFit fittedPictureSize(int id, int maxWidth, int maxHeight, int& width, int& height) {
  const ResourceBytes resource = findResourceBytes(nullptr, kImageType, id);
  if (!resource.bytes) return PictureFit::Missing;
  const auto* bytes = static_cast<const uint8_t*>(resource.bytes);
  // The header refuses what the decoder never sees: no picture, as it decodes.
  PictureHeader header, walked;
  if (readPictureHeader(bytes, resource.size, header) != PictureCheck::Ok) return PictureFit::Missing;
  if (header.decoderPixels > kMaxShownPicturePixels) return PictureFit::Missing;
  PictureCheck check = walkPictureToEnd(bytes, resource.size, walked);
  // Where the decoder may show another size or nothing, only decoding tells:
  // a GIF (its frame against its screen, its codes), a JPEG coded other than
  // baseline, extended or progressive Huffman, a file whose structure does
  // not hold to its end. A BMP, run-length coded or not, shows at its
  // header's size, or not at all (the empty frame of its first paint).
  bool commonJpeg = header.jpegFrame >= 0xC0 && header.jpegFrame <= 0xC2;
  bool plain = (header.format == PictureFormat::Jpeg && commonJpeg) || header.format == PictureFormat::Bmp;
  if (check != PictureCheck::Ok || !plain) return PictureFit::Unsure;
  FitSize fit = fitSize(header.width, header.height, maxWidth, maxHeight);
  if (fit.width <= 0 || fit.height <= 0) return PictureFit::Missing;
  width = fit.width;
  height = fit.height;
  return PictureFit::Known;
}

int scaledPictureHeight(int question) {
  HBITMAP picture = loadResourcePicture(nullptr, kQuestionPictureBase + question, kImageType, kPictureBox, kPictureBox);
  int w = 0, h = 0;
  bool known = bitmapSize(picture, w, h);
  if (picture) DeleteObject(picture);
  return known ? h : 0;
}

void setPictureBudgetForTest(int64_t pixels) {
  state.pixelBudget = pixels;
  state.decodedPixels = 0;
}
