// Reading the orientation tag of a JPEG's APP1 "Exif" segment, and turning
// pixels by it. Decoding the JPEG itself is stb_image's (picture_fit.cpp).
#include "build/exif_orientation.h"

#include <cstring>

namespace {

constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kApp1 = 0xE1;
constexpr char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint16_t kTiffMagic = 42;
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;
constexpr size_t kTiffHeaderSize = 8;
constexpr size_t kIfdEntrySize = 12;

// A TIFF block in either byte order; every read is checked against its size.
struct Tiff {
  const uint8_t* bytes;
  size_t size;
  bool bigEndian;

  bool u16(size_t at, uint16_t& v) const {
    if (at > size || size - at < 2) return false;
    v = bigEndian ? static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1])
                  : static_cast<uint16_t>(bytes[at + 1] << 8 | bytes[at]);
    return true;
  }
  bool u32(size_t at, uint32_t& v) const {
    uint16_t first = 0, second = 0;
    if (!u16(at, first) || !u16(at + 2, second)) return false;
    v = bigEndian ? static_cast<uint32_t>(first) << 16 | second : static_cast<uint32_t>(second) << 16 | first;
    return true;
  }
};

// The orientation tag of IFD0 in a TIFF block; 1 when there is none.
int tiffOrientation(const uint8_t* bytes, size_t size) {
  if (size < kTiffHeaderSize) return kUprightOrientation;
  Tiff tiff{bytes, size, false};
  if (bytes[0] == 'M' && bytes[1] == 'M') {
    tiff.bigEndian = true;
  } else if (bytes[0] != 'I' || bytes[1] != 'I') {
    return kUprightOrientation;
  }
  uint16_t magic = 0, count = 0;
  uint32_t ifd = 0;
  if (!tiff.u16(2, magic) || magic != kTiffMagic || !tiff.u32(4, ifd)) return kUprightOrientation;
  if (ifd < kTiffHeaderSize || !tiff.u16(ifd, count)) return kUprightOrientation;
  const size_t entries = static_cast<size_t>(ifd) + 2;
  if ((size - entries) / kIfdEntrySize < count) return kUprightOrientation;
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = entries + i * kIfdEntrySize;
    uint16_t tag = 0, type = 0, value = 0;
    uint32_t values = 0;
    tiff.u16(entry, tag);
    if (tag != kOrientationTag) continue;
    tiff.u16(entry + 2, type);
    tiff.u32(entry + 4, values);
    // A single SHORT sits at the start of the entry's value field.
    if (type != kShortType || values != 1 || !tiff.u16(entry + 8, value)) return kUprightOrientation;
    return value >= 1 && value <= 8 ? value : kUprightOrientation;
  }
  return kUprightOrientation;
}

}  // namespace

int jpegOrientation(const uint8_t* bytes, size_t size) {
  if (size < 4 || bytes[0] != kMarker || bytes[1] != kStartOfImage) return kUprightOrientation;
  size_t at = 2;
  // Each segment moves on by at least its marker and length, so the walk ends.
  while (size - at >= 4) {
    if (bytes[at] != kMarker) return kUprightOrientation;
    const uint8_t marker = bytes[at + 1];
    if (marker == kMarker) {  // fill byte before a marker
      ++at;
      continue;
    }
    if (marker == kStartOfScan || marker == kEndOfImage) return kUprightOrientation;
    const size_t length = static_cast<size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
    if (length < 2 || length > size - at - 2) return kUprightOrientation;
    const uint8_t* body = bytes + at + 4;
    const size_t bodySize = length - 2;
    if (marker == kApp1 && bodySize >= sizeof kExifHeader && std::memcmp(body, kExifHeader, sizeof kExifHeader) == 0)
      return tiffOrientation(body + sizeof kExifHeader, bodySize - sizeof kExifHeader);
    at += 2 + length;
  }
  return kUprightOrientation;
}

bool orientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

std::vector<uint8_t> orientPixels(const uint8_t* pixels, int width, int height, int channels, int orientation,
                                  int& turnedWidth, int& turnedHeight) {
  const bool swap = orientationSwapsSides(orientation);
  turnedWidth = swap ? height : width;
  turnedHeight = swap ? width : height;
  const size_t pixel = static_cast<size_t>(channels);
  std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * pixel);
  for (int y = 0; y < turnedHeight; ++y) {
    for (int x = 0; x < turnedWidth; ++x) {
      // The stored pixel that shows at (x, y) once turned.
      int sx = x, sy = y;
      switch (orientation) {
        case 2: sx = width - 1 - x; break;                       // mirrored
        case 3: sx = width - 1 - x, sy = height - 1 - y; break;  // turned 180
        case 4: sy = height - 1 - y; break;                      // flipped
        case 5: sx = y, sy = x; break;                           // transposed
        case 6: sx = y, sy = height - 1 - x; break;              // to turn 90 clockwise
        case 7: sx = width - 1 - y, sy = height - 1 - x; break;  // transversed
        case 8: sx = width - 1 - y, sy = x; break;               // to turn 270 clockwise
        default: break;
      }
      const uint8_t* from = pixels + (static_cast<size_t>(sy) * width + sx) * pixel;
      std::memcpy(&out[(static_cast<size_t>(y) * turnedWidth + x) * pixel], from, pixel);
    }
  }
  return out;
}
