// What a picture file's headers say, checked against its length before any
// decoder sees it: BMP, JPEG and GIF. Portable, allocates nothing; shared by
// the player (before the system's picture loader) and the zembo tool.
#pragma once

#include <cstddef>
#include <cstdint>

enum class PictureFormat : uint8_t { Unknown, Bmp, Jpeg, Gif };

enum class PictureCheck : uint8_t {
  Ok,
  NotAPicture,  // none of BMP, JPEG, GIF
  Damaged,      // a header field no decoder can take
  TooLarge,     // more pixels than kMaxPictureSide or kMaxPicturePixels allow
  EndsEarly,    // the file stops before what its headers announce
  NoEndMarker,  // walked to the end: a JPEG whose last scan runs to the end of the file without EOI
};

// Larger pictures are no use in 260-pixel boxes; the limits keep a hostile
// header from making a decoder ask for gigabytes.
constexpr int32_t kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = int64_t(64) * 1024 * 1024;

// What the player decodes: no picture the tool fits is larger than 260 x 260,
// and one kept as given has this much room; a picture of more pixels shows
// as an empty frame. Once this budget of pixels has been decoded in one run,
// every further picture shows as an empty frame too: a quiz of small files
// that declare large pictures cannot make the player decode for minutes.
constexpr int64_t kMaxShownPicturePixels = int64_t(4) * 1024 * 1024;
constexpr int64_t kDecodedPixelBudget = int64_t(256) * 1024 * 1024;

struct PictureHeader {
  PictureFormat format = PictureFormat::Unknown;
  int32_t width = 0;  // as a decoder shows the picture, when Ok (or TooLarge)
  int32_t height = 0;
  // False where the system's decoder may show another size: a GIF whose
  // first frame does not cover its logical screen from the top-left corner
  // (Windows shows the screen, Wine's decoder the frame).
  bool sizeExact = true;
  // The most pixels a decoder may make for it, when Ok: its size, or a GIF's
  // first frame where that frame reaches past the screen (Wine decodes the frame).
  int64_t decoderPixels = 0;
  uint8_t jpegFrame = 0;          // a JPEG's start-of-frame marker (0xC0 baseline, 0xC2 progressive...)
  const char* problem = nullptr;  // what is wrong, a static English text, when not Ok
};

// The format and size from the headers: a BMP's file and info headers, its
// palette and pixel rows against length; a JPEG's segments up to its frame
// header; a GIF's screen and the first image descriptor.
PictureCheck readPictureHeader(const uint8_t* bytes, size_t length, PictureHeader& header);

// readPictureHeader, then the file's structure to its end without decoding
// pixels: every JPEG segment and scan up to EOI, every GIF block up to the
// trailer. Ok when the file holds all that it announces.
PictureCheck walkPictureToEnd(const uint8_t* bytes, size_t length, PictureHeader& header);
