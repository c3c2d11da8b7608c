// Pictures from the test's own IMG resources (made at build time): decoded in
// each format, scaled to fit 260 x 260, and refused when absent or not pictures.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/clip_files.h"
#include "windows/media_host.h"
#include "windows/control_ids.h"
#include "message_recorder.h"
#include "core/picture_header.h"
#include "windows/module_resources.h"
#include "windows/quiz_loader.h"
#include "windows/pictures.h"
#include "windows/player_state.h"
#include "win32_test_support.h"

namespace {

// The old bitmap is selected back before the DC goes, because a bitmap still selected into a DC
// cannot be deleted by the caller. A point outside the bitmap gives CLR_INVALID, which isRed()
// rejects.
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

// Low byte first, keeping only the low 16 bits: 0x1234 gives 34 12. le32 puts the low half first
// in the same way.
std::string le16(uint32_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }
std::string le32(uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// A 2 x 2 24-bit BMP whose info-header size field says infoSize.
std::string bmp(uint32_t infoSize) {
  // The header is 40 bytes whatever infoSize says (4 + 4 + 4 + 2 + 2 + 24), so only the size field
  // lies. The zeros include the compression field, meaning uncompressed.
  const std::string info = le32(infoSize) + le32(2) + le32(2) + le16(1) + le16(24) + std::string(24, '\0');
  // Two pixels of 3 bytes make 6, padded to 8 a row; two rows make 16.
  const std::string pixels(16, '\x22');
  // Pixels start at 54, after the 14-byte file header and the 40-byte info header, and the file is
  // 70 bytes long.
  return "BM" + le32(uint32_t(14 + info.size() + pixels.size())) + le32(0) + le32(54) + info + pixels;
}

HBITMAP decodeBytes(const std::string& bytes) { return decodePicture(bytes.data(), static_cast<DWORD>(bytes.size())); }

// The system's BMP decoder crashes on such info-header sizes; the header
// check refuses them first, as a picture that does not decode.
TEST(Pictures, DamagedHeadersAreRefusedBeforeTheSystemDecoderSeesThem) {
  // Without this success, the refusals below could come from a broken fixture instead of from the
  // size field.
  HBITMAP good = decodeBytes(bmp(40));
  ASSERT_NE(good, nullptr) << "the well-formed BMP of the fixture decodes";
  EXPECT_EQ(bitmapSize(good).cx, 2);
  DeleteObject(good);
  // Each size is far beyond the 70 bytes of the file; 0xFFFFFFFF would also be -1 if read as
  // signed.
  for (uint32_t infoSize : {0x7FFFFFFFu, 0xFFFFFFFFu, 0x10000u}) {
    EXPECT_EQ(decodeBytes(bmp(infoSize)), nullptr) << "info header size " << infoSize;
  }
  // The explicit length keeps the zero byte inside the literal. The APP0 segment declares 16
  // bytes, of which only 6 follow its marker.
  const std::string jpegCut("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
  EXPECT_EQ(decodeBytes(jpegCut), nullptr) << "a JPEG cut before its frame header";
  const std::string gifNoScreen = "GIF89a" + le16(0) + le16(0) + std::string("\x00\x00\x00,", 4) +
                                  std::string(20, '\0');
  EXPECT_EQ(decodeBytes(gifNoScreen), nullptr) << "a GIF with an empty screen";
  EXPECT_TRUE(recordedMessages().empty()) << "refusals are silent";
}

// Windows shows a GIF at its logical screen's size; the header check says
// when a first frame smaller than the screen makes a decoder differ.
TEST(Pictures, AGifFrameSmallerThanItsScreenIsMeasuredAgainstTheHeader) {
  // A 5 x 5 red frame at (3, 2) of a 20 x 10 screen, as ImageMagick writes it.
  const std::string gif("GIF89a\x14\x00\x0a\x00\xf0\x00\x00\xff\x00\x00\x00\x00\x00\x21\xf9\x04\x00\x00\x00\x00\x00"
                        "\x2c\x03\x00\x02\x00\x05\x00\x05\x00\x00\x02\x04\x84\x8f\xa9\x58\x00\x3b",
                        45);
  HBITMAP picture = decodeBytes(gif);
  ASSERT_NE(picture, nullptr);
  const SIZE size = bitmapSize(picture);
  DeleteObject(picture);
  PictureHeader header;
  // The same 45 bytes go through the header check alone, which reports the 20 x 10 screen while
  // the decoded bitmap is measured separately.
  ASSERT_EQ(readPictureHeader(reinterpret_cast<const uint8_t*>(gif.data()), gif.size(), header), PictureCheck::Ok);
  EXPECT_EQ(header.width, 20);
  EXPECT_EQ(header.height, 10);
  EXPECT_FALSE(header.sizeExact);
  // Measured under Wine: its decoder gives the first frame, not the screen.
  EXPECT_EQ(size.cx, 5);
  EXPECT_EQ(size.cy, 5);
}

// Every resource read goes through this check: a damaged directory entry can
// name any size and any data address.
TEST(Pictures, ResourceBytesMustLieWhollyInsideTheModuleImage) {
  // A module handle is the address where the module is mapped, so its PE headers, and the image
  // size in them, can be read straight from memory.
  HMODULE self = GetModuleHandleA(nullptr);
  const auto* base = reinterpret_cast<const uint8_t*>(self);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base +
                                                             reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const uint64_t image = nt->OptionalHeader.SizeOfImage;
  const std::vector<uint8_t> heap(16);
  struct Case {
    const char* what;
    const void* data;
    uint64_t size;
    bool inside;
  };
  // A range passes only if both its ends lie in the image: the last byte with size 1 ends exactly
  // at the limit, while one byte more fails. Large sizes start inside, so checking the start alone
  // would accept them. A null address is refused even with size 0.
  const Case cases[] = {
      {"the whole image", base, image, true},
      {"its last byte", base + image - 1, 1, true},
      {"one byte past it", base + image, 1, false},
      {"one byte too many", base, image + 1, false},
      {"0x7FFFFFFF bytes from the headers", base + 64, 0x7FFFFFFF, false},
      {"0x100000 bytes from near the end", base + image - 16, 0x100000, false},
      {"before the image", base - 16, 8, false},
      {"a heap block", heap.data(), heap.size(), false},
      {"no address", nullptr, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(insideModuleImage(nullptr, c.data, c.size), c.inside) << c.what;

  const ResourceBytes picture = findResourceBytes(nullptr, "IMG", 402);
  ASSERT_TRUE(picture.found);
  EXPECT_NE(picture.bytes, nullptr);
  EXPECT_GT(picture.size, 100u);
  const ResourceBytes missing = findResourceBytes(nullptr, "IMG", 499);
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(missing.bytes, nullptr);
}

// One field of a resource's directory entry and the false value to put there; the other field
// keeps its true value.
struct DamagedEntry {
  const char* what;
  DamagedResourceEntry::Field field;
  DWORD value;
};
// Data lies some way after the image's start, so a size equal to the whole image already overruns
// the end. An address equal to the image size is the first offset outside.
const DamagedEntry kDamagedEntries[] = {
    {"size of the whole image", DamagedResourceEntry::Size, DamagedResourceEntry::imageSize()},
    {"size 0x7FFFFFFF", DamagedResourceEntry::Size, 0x7FFFFFFF},
    {"size 0xFFFFFFFF", DamagedResourceEntry::Size, 0xFFFFFFFF},
    {"data just past the image", DamagedResourceEntry::Address, DamagedResourceEntry::imageSize()},
    {"data far past the image", DamagedResourceEntry::Address, 0x7FFFFFF0},
};

// The memcpy of the picture, or the clip's WriteFile, read past the image.
TEST(Pictures, AnEntryReachingPastTheImageLoadsNeitherPictureNorClip) {
  Quiz quiz{};
  setQuizDefaults(quiz);
  quiz.kind = QuizKind::Audio;
  theQuiz = &quiz;
  // A clip left by an earlier run would make the check that no file is written fail.
  DeleteFileA("zembo2.mp3");
  for (const DamagedEntry& d : kDamagedEntries) {
    SCOPED_TRACE(d.what);
    // Cleared for each entry, so that the single message counted below belongs to this one.
    recordedMessages().clear();
    {
      // The damage is meant to last only for this block; the load after it expects the entry to be
      // whole again.
      DamagedResourceEntry damage("IMG", 402, d.field, d.value);
      EXPECT_EQ(findResourceBytes(nullptr, "IMG", 402).bytes, nullptr);
      EXPECT_EQ(loadResourcePicture(nullptr, 402, "IMG", 260, 260), nullptr);
      // The argument is the resource id less 400, so 2 is the damaged 402.
      EXPECT_EQ(scaledPictureHeight(2), 0);
      EXPECT_TRUE(recordedMessages().empty()) << "a picture fails silently";
      // Unlike a picture, a clip that cannot be read is reported to the user, with exactly one
      // message.
      EXPECT_EQ(extractMediaClip(kQuestionPictureBase + 2, kAudioMedia), 0);
      ASSERT_EQ(recordedMessages().size(), 1u);
      EXPECT_EQ(recordedMessages()[0].text, "Impossible de charger le fichier audio.");
      EXPECT_FALSE(fileExists("zembo2.mp3")) << "no clip file is written";
    }
    HBITMAP again = loadResourcePicture(nullptr, 402, "IMG", 260, 260);
    EXPECT_NE(again, nullptr) << "the entry as it was";
    DeleteObject(again);
  }
  // The message log and theQuiz outlive this test: later tests expect an empty log, and the
  // pointer refers to a local variable.
  recordedMessages().clear();
  theQuiz = nullptr;
}

TEST(Pictures, FitsEachPictureTo260By260KeepingItsProportions) {
  // The scale is the smaller of 260/width and 260/height, fractions are dropped, and small
  // pictures are enlarged. 300 x 200 gives 200 * 260 / 300 = 173.3, so 173; 50 x 400 gives a width
  // of 32.5, so 32; 2000 x 10 gives a height of 1.3, so 1.
  struct {
    int id;
    const char* source;
    int width, height;
  } cases[] = {
      {401, "100 x 50 BMP", 260, 130},  {402, "300 x 200 JPEG", 260, 173},  {403, "50 x 400 GIF", 32, 260},
      {404, "640 x 480 BMP", 260, 195}, {405, "260 x 260 JPEG", 260, 260},  {406, "1 x 1 GIF", 260, 260},
      {407, "2000 x 10 BMP", 260, 1},   {10401, "200 x 100 GIF", 260, 130},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    HBITMAP picture = loadResourcePicture(nullptr, c.id, "IMG", 260, 260);
    ASSERT_NE(picture, nullptr);
    SIZE size = bitmapSize(picture);
    EXPECT_EQ(size.cx, c.width);
    EXPECT_EQ(size.cy, c.height);
    // For 10401 only the size is checked; the others must also be red, and their height must agree
    // with scaledPictureHeight, which takes the id less 400.
    if (c.id != 10401) {
      EXPECT_TRUE(isRed(pixelAt(picture, size.cx / 2, size.cy / 2))) << "the red picture";
      EXPECT_EQ(scaledPictureHeight(c.id - 400), c.height);
    }
    DeleteObject(picture);
  }
}

// 412 is a run-length BMP of 100 x 50; 413 (a 1 KB run-length BMP of
// 16384 x 4096) and 414 (a baseline JPEG of 2049 x 2048) declare more pixels
// than the player decodes, as does 416 (a 2 x 2 GIF whose first frame is
// 4096 x 4096); 415 (a run-length BMP of 2048 x 2048) just as many.
TEST(Pictures, RunLengthBmpsAreSizedFromTheirHeadersAndLargerPicturesThanTheLimitGiveNone) {
  // The cases bracket the limit: 2048 x 2048 is 4194304 pixels and passes, while 2049 x 2048 is
  // 4196352, one column more, and is refused.
  struct Case {
    int id;
    const char* source;
    PictureFit fit;
    int width, height;
  } cases[] = {
      {412, "run-length BMP 100 x 50", PictureFit::Known, 260, 130},
      {413, "run-length BMP declaring 16384 x 4096", PictureFit::Missing, 0, 0},
      {414, "baseline JPEG declaring 2049 x 2048", PictureFit::Missing, 0, 0},
      {415, "run-length BMP declaring 2048 x 2048", PictureFit::Known, 260, 260},
      {416, "GIF frame of 4096 x 4096 on a 2 x 2 screen (Wine decodes the frame)", PictureFit::Missing, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    int width = 0, height = 0;
    // The fitted size is asked for before any bitmap exists, then compared with what decoding
    // really gives, so the two routes cannot drift apart.
    EXPECT_EQ(fittedPictureSize(c.id, 260, 260, width, height), c.fit);
    HBITMAP picture = loadResourcePicture(nullptr, c.id, "IMG", 260, 260);
    if (c.fit == PictureFit::Missing) {
      EXPECT_EQ(picture, nullptr) << "never handed to the decoder";
      // There is no bitmap to measure or delete, and the width and height are left unchecked.
      continue;
    }
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(bitmapSize(picture).cx, width) << "the decoder shows what the headers say";
    EXPECT_EQ(bitmapSize(picture).cy, height);
    DeleteObject(picture);
  }
}

TEST(Pictures, OnceTheRunsBudgetOfDecodedPixelsIsSpentPicturesGiveNone) {
  // The budget counts source pixels, 5000 a decode, not the 260 x 130 = 33800 of the scaled
  // result, which would exceed it at once. Two decodes use up all 10000, so even the 4 pixels of
  // the small BMP are then too many.
  setPictureBudgetForTest(2 * 100 * 50);  // two decodes of picture 401
  for (int k = 0; k < 2; ++k) {
    HBITMAP picture = loadResourcePicture(nullptr, 401, "IMG", 260, 260);
    EXPECT_NE(picture, nullptr) << "decode " << k + 1 << " within the budget";
    if (picture) DeleteObject(picture);
  }
  EXPECT_EQ(loadResourcePicture(nullptr, 401, "IMG", 260, 260), nullptr) << "past the budget";
  EXPECT_EQ(decodeBytes(bmp(40)), nullptr) << "any picture, even of 2 x 2";
  // The budget is shared by the whole run, so it is put back for later tests; the load after it
  // shows that pictures work again.
  setPictureBudgetForTest(kDecodedPixelBudget);
  HBITMAP again = loadResourcePicture(nullptr, 401, "IMG", 260, 260);
  EXPECT_NE(again, nullptr);
  if (again) DeleteObject(again);
}

TEST(Pictures, MissingResourcesAndNonPictureBytesGiveNone) {
  EXPECT_EQ(loadResourcePicture(nullptr, 499, "IMG", 260, 260), nullptr) << "no resource 499";
  EXPECT_EQ(scaledPictureHeight(99), 0);
  EXPECT_EQ(loadResourcePicture(nullptr, 408, "IMG", 260, 260), nullptr) << "text bytes";
  EXPECT_EQ(scaledPictureHeight(8), 0);
  // Resource 401 exists as IMG, so this shows that the type takes part in the lookup.
  EXPECT_EQ(loadResourcePicture(nullptr, 401, "PATCH", 260, 260), nullptr) << "wrong type";
  // The signature is valid, so the refusal has to come from what follows it. The two calls after
  // it cover a real pointer with no bytes and a null pointer with a nonzero size.
  const char junk[] = "GIF89a but nothing after";
  EXPECT_EQ(decodePicture(junk, sizeof junk), nullptr);
  EXPECT_EQ(decodePicture(junk, 0), nullptr);
  EXPECT_EQ(decodePicture(nullptr, 10), nullptr);
  EXPECT_TRUE(recordedMessages().empty()) << "failures are silent";
}

TEST(Pictures, DecodesAtTheOwnSizeAndScalingLeavesTheSourceAlone) {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(402), "IMG");
  ASSERT_NE(found, nullptr);
  // Locked resource memory belongs to the module and needs no release.
  const void* bytes = LockResource(LoadResource(nullptr, found));
  HBITMAP full = decodePicture(bytes, SizeofResource(nullptr, found));
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(bitmapSize(full).cx, 300);
  EXPECT_EQ(bitmapSize(full).cy, 200);

  // Half of 300 x 200 fits the 150 x 150 box as 150 x 100. The result is a new bitmap, so both
  // must be deleted.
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

// COM counts initialisations per thread: the first returns S_OK, further ones S_FALSE, and each
// success needs its own CoUninitialize.
TEST(Pictures, DecodingLeavesTheThreadsComStateBalanced) {
  // COM already initialised by the caller stays initialised after decoding.
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  HBITMAP picture = loadResourcePicture(nullptr, 403, "IMG", 260, 260);
  EXPECT_NE(picture, nullptr);
  DeleteObject(picture);
  // Had decoding uninitialised once too often, this would return S_OK.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "still initialised once by us";
  // Two calls undo this test's own two initialisations. Had decoding left one behind, the next
  // CoInitialize would return S_FALSE.
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoInitialize(nullptr), S_OK) << "and nothing left over";
  CoUninitialize();
}

}  // namespace
