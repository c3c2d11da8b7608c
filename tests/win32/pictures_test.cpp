// Pictures from the test's own IMG resources (made at build time): decoded in
// each format, scaled to fit 260 x 260, and refused when absent or not pictures.
#include <windows.h>

#include <gtest/gtest.h>

#include "message_recorder.h"
#include "ui/pictures.h"
#include "win32_test_support.h"

namespace {

COLORREF pixelAt(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  COLORREF colour = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return colour;
}

// JPEG and halftoning may move a solid colour by a step or two.
bool isRed(COLORREF c) { return GetRValue(c) > 240 && GetGValue(c) < 16 && GetBValue(c) < 16; }

TEST(Pictures, FitsEachPictureTo260By260KeepingItsProportions) {
  struct {
    int id;
    const char* source;
    int width, height;
  } cases[] = {
      {401, "100 x 50 BMP", 260, 130},  {402, "300 x 200 JPEG", 260, 173}, {403, "50 x 400 GIF", 32, 260},
      {404, "640 x 480 BMP", 260, 195}, {405, "260 x 260 JPEG", 260, 260}, {406, "1 x 1 GIF", 260, 260},
      {407, "2000 x 10 BMP", 260, 1},   {10401, "200 x 100 GIF", 260, 130},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    HBITMAP picture = loadResourcePicture(nullptr, c.id, "IMG", 260, 260);
    ASSERT_NE(picture, nullptr);
    SIZE size = bitmapSize(picture);
    EXPECT_EQ(size.cx, c.width);
    EXPECT_EQ(size.cy, c.height);
    if (c.id != 10401) {
      EXPECT_TRUE(isRed(pixelAt(picture, size.cx / 2, size.cy / 2))) << "the red picture";
      EXPECT_EQ(scaledPictureHeight(c.id - 400), c.height);
    }
    DeleteObject(picture);
  }
}

TEST(Pictures, MissingResourcesAndNonPictureBytesGiveNone) {
  EXPECT_EQ(loadResourcePicture(nullptr, 499, "IMG", 260, 260), nullptr) << "no resource 499";
  EXPECT_EQ(scaledPictureHeight(99), 0);
  EXPECT_EQ(loadResourcePicture(nullptr, 408, "IMG", 260, 260), nullptr) << "text bytes";
  EXPECT_EQ(scaledPictureHeight(8), 0);
  EXPECT_EQ(loadResourcePicture(nullptr, 401, "PATCH", 260, 260), nullptr) << "wrong type";
  const char junk[] = "GIF89a but nothing after";
  EXPECT_EQ(decodePicture(junk, sizeof junk), nullptr);
  EXPECT_EQ(decodePicture(junk, 0), nullptr);
  EXPECT_EQ(decodePicture(nullptr, 10), nullptr);
  EXPECT_TRUE(recordedMessages().empty()) << "failures are silent";
}

TEST(Pictures, DecodesAtTheOwnSizeAndScalingLeavesTheSourceAlone) {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(402), "IMG");
  ASSERT_NE(found, nullptr);
  const void* bytes = LockResource(LoadResource(nullptr, found));
  HBITMAP full = decodePicture(bytes, SizeofResource(nullptr, found));
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(bitmapSize(full).cx, 300);
  EXPECT_EQ(bitmapSize(full).cy, 200);

  HBITMAP half = scaleBitmapToFit(full, 150, 150);
  ASSERT_NE(half, nullptr);
  EXPECT_NE(half, full);
  EXPECT_EQ(bitmapSize(half).cx, 150);
  EXPECT_EQ(bitmapSize(half).cy, 100);
  EXPECT_EQ(bitmapSize(full).cx, 300) << "the source keeps its size";
  EXPECT_TRUE(isRed(pixelAt(full, 10, 10)));
  DeleteObject(half);
  DeleteObject(full);
  EXPECT_EQ(scaleBitmapToFit(nullptr, 260, 260), nullptr);
}

TEST(Pictures, DecodingLeavesTheThreadsComStateBalanced) {
  // COM already initialised by the caller stays initialised after decoding.
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  HBITMAP picture = loadResourcePicture(nullptr, 403, "IMG", 260, 260);
  EXPECT_NE(picture, nullptr);
  DeleteObject(picture);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "still initialised once by us";
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoInitialize(nullptr), S_OK) << "and nothing left over";
  CoUninitialize();
}

}  // namespace
