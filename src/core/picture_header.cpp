// Header and structure checks of BMP, JPEG and GIF files, every offset
// checked against the length before it is read.
#include "core/picture_header.h"

#include <cstring>

#include "core/little_endian.h"

namespace {

// JPEG stores its 16-bit numbers high byte first, unlike BMP and GIF: the bytes 0x01 0x04 give
// 260. The caller must have checked that both bytes exist.
uint16_t be16(const uint8_t* b) { return uint16_t(b[0] << 8 | b[1]); }

// Keeps the pointer, not a copy, so problem has to be a string literal. Handing result back lets a
// check record its reason and leave in one return statement.
PictureCheck refuse(PictureHeader& h, PictureCheck result, const char* problem) {
  h.problem = problem;
  return result;
}

// Takes 64-bit sides because a BMP height can reach 2147483648 once its sign is dropped; the
// stored sides are capped at INT32_MAX. The fields are filled before the limits are tested, so a
// TooLarge picture still reports its size.
PictureCheck checkSize(PictureHeader& h, int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) return refuse(h, PictureCheck::Damaged, "its width or height is zero");
  h.width = static_cast<int32_t>(width < INT32_MAX ? width : INT32_MAX);
  h.height = static_cast<int32_t>(height < INT32_MAX ? height : INT32_MAX);
  h.decoderPixels = width * height;
  // The side limit alone is not enough: 16384 x 16384 passes it but makes 268435456 pixels, four
  // times kMaxPicturePixels. 16384 x 4096 is exactly at the limit and passes.
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
    return refuse(h, PictureCheck::TooLarge, "it has far more pixels than a 260 x 260 box needs");
  return PictureCheck::Ok;
}

// ---- BMP ----------------------------------------------------------------

constexpr uint64_t kBmpFileHeader = 14;
constexpr uint32_t kCoreHeader = 12;  // OS/2's BITMAPCOREHEADER: 16-bit sides
constexpr uint32_t kInfoHeader = 40;
enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

PictureCheck readBmp(const uint8_t* b, uint64_t length, PictureHeader& h) {
  // The 4 bytes past the file header are the info header's own size, which has to be read before
  // the rest of that header can be bounded.
  if (length < kBmpFileHeader + 4) return refuse(h, PictureCheck::EndsEarly, "the BMP ends inside its file header");
  const uint64_t pixelsAt = le32(b + 10);
  const uint32_t infoSize = le32(b + 14);
  const bool knownInfo = infoSize == kCoreHeader || infoSize == kInfoHeader || infoSize == 52 || infoSize == 56 ||
                         infoSize == 108 || infoSize == 124;
  if (!knownInfo) return refuse(h, PictureCheck::Damaged, "the BMP's info header has a size no BMP version has");
  const uint64_t infoEnd = kBmpFileHeader + infoSize;
  // This covers the fixed offsets read below: a core header ends at byte 26 and its last field at
  // 26, while any other accepted size ends at 54 or later and the last field read there ends at
  // 50.
  if (infoEnd > length) return refuse(h, PictureCheck::EndsEarly, "the BMP ends inside its info header");

  int64_t width, height;
  uint32_t planes, bits, compression = kRgb, colours = 0;
  uint64_t paletteEntry = 4;
  bool bottomUp = true;
  if (infoSize == kCoreHeader) {
    width = le16(b + 18);
    height = le16(b + 20);
    planes = le16(b + 22);
    bits = le16(b + 24);
    paletteEntry = 3;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
      return refuse(h, PictureCheck::Damaged, "the BMP has a bit count no BMP uses");
  } else {
    // Read as signed, so a width with its top bit set turns negative and checkSize refuses it.
    width = static_cast<int32_t>(le32(b + 18));
    const int32_t rawHeight = static_cast<int32_t>(le32(b + 22));
    bottomUp = rawHeight > 0;
    // A negative height means rows stored top to bottom. It is widened before the negation because
    // -2147483648 has no positive counterpart in 32 bits.
    height = rawHeight < 0 ? -int64_t(rawHeight) : rawHeight;
    planes = le16(b + 26);
    bits = le16(b + 28);
    compression = le32(b + 30);
    colours = le32(b + 46);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
      return refuse(h, PictureCheck::Damaged, "the BMP has a bit count no BMP uses");
    // Run-length compression goes with one bit count each and with bottom-up rows only; bit fields
    // need 16 or 32 bits. Core headers skip this test, as their compression stays kRgb.
    const bool fits = compression == kRgb || (compression == kRle8 && bits == 8 && bottomUp) ||
                      (compression == kRle4 && bits == 4 && bottomUp) ||
                      (compression == kBitFields && (bits == 16 || bits == 32));
    if (!fits)
      return refuse(h, PictureCheck::Damaged, "the BMP has a compression the player does not show with that bit count");
  }
  if (planes != 1) return refuse(h, PictureCheck::Damaged, "the BMP has a plane count other than 1");
  // Must come before the row arithmetic: with both sides limited to 16384, the products further
  // down stay far below what 64 bits hold.
  const PictureCheck size = checkSize(h, width, height);
  if (size != PictureCheck::Ok) return size;

  // The colour masks of a version-1 header, then the palette, lie before the pixels.
  uint64_t tableEnd = infoEnd + (compression == kBitFields && infoSize == kInfoHeader ? 12 : 0);
  if (bits <= 8) {
    const uint64_t most = uint64_t(1) << bits;
    if (colours > most)
      return refuse(h, PictureCheck::Damaged, "the BMP's palette has more colours than its bit count allows");
    // A colour count of 0 stands for the full palette. With 8 bits and a 40-byte header that is
    // 256 entries of 4 bytes, so tableEnd is 54 + 1024 = 1078; a core header's 3-byte entries give
    // 26 + 768 = 794.
    tableEnd += (colours ? colours : most) * paletteEntry;
  } else {
    // Above 8 bits a palette is optional, so 0 here means none. The 64-bit product keeps a huge
    // count from wrapping to a small table.
    tableEnd += uint64_t(colours) * paletteEntry;
  }
  if (tableEnd > length) return refuse(h, PictureCheck::EndsEarly, "the BMP ends inside its palette");
  // Also guarantees that length - pixelsAt below is positive; unsigned, it would otherwise wrap to
  // a huge remainder.
  if (pixelsAt < tableEnd || pixelsAt >= length)
    return refuse(h, PictureCheck::Damaged, "the BMP's pixel offset lies outside its pixel data");
  if (compression == kRle8 || compression == kRle4) {
    // The length of compressed rows does not follow from the sides, so the size the header
    // announces is compared instead. The field lies inside the header, since only the 40-byte and
    // longer ones get here.
    const uint32_t imageSize = le32(b + 34);
    if (imageSize > length - pixelsAt) return refuse(h, PictureCheck::EndsEarly, "the BMP ends inside its pixel rows");
  } else {
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 is 3 words, so
    // 12 bytes rather than 9.
    const uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
    if (rowBytes * uint64_t(height) > length - pixelsAt)
      return refuse(h, PictureCheck::EndsEarly, "the BMP ends inside its pixel rows");
  }
  return PictureCheck::Ok;
}

// ---- JPEG ---------------------------------------------------------------

bool isStandalone(uint8_t m) { return m == 0x01 || (m >= 0xD0 && m <= 0xD7); }
// Start-of-frame markers: C0 to CF but DHT (C4), JPG (C8) and DAC (CC).
bool isFrame(uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }
constexpr uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kDht = 0xC4;
constexpr uint32_t kMostHuffmanCodes = 256;

// A DHT segment's tables: each a class and id byte, 16 counts, then as many
// code values as the counts add up to, at most 256.
bool huffmanTablesFit(const uint8_t* body, uint64_t length) {
  uint64_t at = 0;
  while (at < length) {
    // 17 is the class and id byte plus the 16 counts. Testing it first keeps the counts readable
    // and the subtraction of 17 below from wrapping.
    if (length - at < 17) return false;
    uint32_t codes = 0;
    for (int i = 1; i <= 16; ++i) codes += body[at + i];
    if (codes > kMostHuffmanCodes || codes > length - at - 17) return false;
    at += 17 + codes;
  }
  return true;
}

// Walks a JPEG's markers. Stops at the frame header when toEnd is false;
// otherwise goes on through every scan to EOI.
PictureCheck walkJpeg(const uint8_t* b, uint64_t length, PictureHeader& h, bool toEnd) {
  // Starts after the two SOI bytes, which check has already matched.
  uint64_t at = 2;
  bool frame = false, scan = false;
  while (true) {
    if (at >= length) {
      return refuse(h, PictureCheck::EndsEarly,
                    frame ? "the JPEG ends between its segments" : "the JPEG ends before its frame header");
    }
    if (b[at] != 0xFF) return refuse(h, PictureCheck::Damaged, "the JPEG has bytes where a marker should be");
    while (at < length && b[at] == 0xFF) ++at;  // fill bytes
    if (at >= length) return refuse(h, PictureCheck::EndsEarly, "the JPEG ends inside a marker");
    const uint8_t marker = b[at++];
    // These markers carry no length, so reading one would take the next marker's bytes for a
    // segment size.
    if (isStandalone(marker)) continue;
    if (marker == kSoi || marker == 0x00) return refuse(h, PictureCheck::Damaged, "the JPEG has a misplaced marker");
    if (marker == kEoi) {
      if (!frame || !scan) return refuse(h, PictureCheck::Damaged, "the JPEG ends before its picture data");
      return PictureCheck::Ok;
    }
    if (at + 2 > length) return refuse(h, PictureCheck::EndsEarly, "the JPEG ends inside a segment");
    const uint64_t segment = be16(b + at);
    // The length counts its own two bytes. Anything smaller would make segment - 2 wrap when the
    // Huffman check is given the body's size.
    if (segment < 2) return refuse(h, PictureCheck::Damaged, "the JPEG has a segment of impossible length");
    if (at + segment > length) return refuse(h, PictureCheck::EndsEarly, "the JPEG ends inside a segment");
    const uint8_t* body = b + at + 2;
    if (isFrame(marker)) {
      if (frame) return refuse(h, PictureCheck::Damaged, "the JPEG has two frame headers");
      // 8 is the length field (2), precision (1), height (2), width (2) and component count (1),
      // so body[5] may be read only after this test. Three components of 3 bytes then need a
      // segment of at least 17.
      if (segment < 8) return refuse(h, PictureCheck::Damaged, "the JPEG's frame header is too short");
      const uint32_t components = body[5];
      if (components == 0 || segment < 8 + 3 * uint64_t(components))
        return refuse(h, PictureCheck::Damaged, "the JPEG's frame header names no colour components");
      // The frame header stores height before width, hence the swapped offsets.
      const PictureCheck size = checkSize(h, be16(body + 3), be16(body + 1));
      if (size != PictureCheck::Ok) return size;
      frame = true;
      h.jpegFrame = marker;
      if (!toEnd) return PictureCheck::Ok;
    } else if (marker == kDht && !huffmanTablesFit(body, segment - 2)) {
      return refuse(h, PictureCheck::Damaged,
                    "the JPEG's Huffman table holds more codes than its segment or a table can");
    } else if (marker == kSos) {
      if (!frame) return refuse(h, PictureCheck::Damaged, "the JPEG has picture data before its frame header");
      scan = true;
    }
    // Since the length includes its own bytes, this lands just past the segment: on the next
    // marker, or on the entropy-coded data after a scan header.
    at += segment;
    if (marker != kSos) continue;
    // Entropy-coded data: every 0xFF in it is followed by 0x00 (a stuffed
    // byte), a restart marker or further 0xFF fill; anything else is a marker.
    bool marked = false;
    while (!marked && at < length) {
      const void* found = std::memchr(b + at, 0xFF, static_cast<size_t>(length - at));
      if (!found) {
        at = length;
        break;
      }
      at = static_cast<uint64_t>(static_cast<const uint8_t*>(found) - b);
      uint64_t next = at + 1;
      while (next < length && b[next] == 0xFF) ++next;
      // Nothing but 0xFF is left up to the end of the file, so marked stays false and the result
      // is NoEndMarker.
      if (next >= length) break;
      if (b[next] == 0x00 || (b[next] >= 0xD0 && b[next] <= 0xD7)) {
        at = next + 1;
      } else {
        // The outer loop expects to stand on an 0xFF. For FF FF D9 this is the second FF, from
        // which it reads D9 as the marker.
        at = next - 1;  // the marker's last 0xFF
        marked = true;
      }
    }
    if (!marked)
      return refuse(h, PictureCheck::NoEndMarker, "the JPEG's data runs to the end of the file without its end marker");
  }
}

// ---- GIF ----------------------------------------------------------------

constexpr uint64_t kGifScreenEnd = 13;
constexpr uint8_t kGifImage = 0x2C, kGifExtension = 0x21, kGifTrailer = 0x3B;

// The top bit says whether a table follows and the low three bits give its size: 0x87 means 256
// colours of 3 bytes, 768 in all, and 0x80 means 2 colours, 6 bytes.
uint64_t colourTable(uint8_t packed) { return packed & 0x80 ? 3 * (uint64_t(2) << (packed & 7)) : 0; }

// Steps over data sub-blocks (a size byte, then that many bytes) up to the
// empty one; false when the file ends first.
bool skipSubBlocks(const uint8_t* b, uint64_t length, uint64_t& at) {
  while (at < length) {
    const uint8_t size = b[at++];
    if (size == 0) return true;
    // May step past length; the loop condition then ends the walk with false. On success at stands
    // just after the empty block.
    at += size;
  }
  return false;
}

PictureCheck walkGif(const uint8_t* b, uint64_t length, PictureHeader& h, bool toEnd) {
  if (length < kGifScreenEnd) return refuse(h, PictureCheck::EndsEarly, "the GIF ends inside its screen descriptor");
  const int32_t screenWidth = le16(b + 6), screenHeight = le16(b + 8);
  const PictureCheck size = checkSize(h, screenWidth, screenHeight);
  if (size != PictureCheck::Ok) return size;
  uint64_t at = kGifScreenEnd + colourTable(b[10]);
  if (at > length) return refuse(h, PictureCheck::EndsEarly, "the GIF ends inside its colour table");
  bool image = false;
  while (true) {
    if (at >= length)
      return refuse(h, PictureCheck::EndsEarly,
                    image ? "the GIF ends before its trailer" : "the GIF ends before its first image");
    const uint8_t block = b[at++];
    if (block == kGifTrailer) {
      if (!image) return refuse(h, PictureCheck::Damaged, "the GIF holds no image");
      return PictureCheck::Ok;
    }
    if (block == kGifExtension) {
      // Can leave at equal to length, which skipSubBlocks reports as false without reading.
      ++at;  // the label
      if (!skipSubBlocks(b, length, at)) return refuse(h, PictureCheck::EndsEarly, "the GIF ends inside an extension");
      continue;
    }
    if (block != kGifImage) return refuse(h, PictureCheck::Damaged, "the GIF has a block of unknown type");
    if (at + 9 > length) return refuse(h, PictureCheck::EndsEarly, "the GIF ends inside an image descriptor");
    if (!image) {
      h.sizeExact = le16(b + at) == 0 && le16(b + at + 2) == 0 && le16(b + at + 4) == screenWidth &&
                    le16(b + at + 6) == screenHeight;
      // Example: on a 100 x 100 screen, a frame 80 wide and 50 high at left 40, top 0 reaches to
      // 120, so reach is 120 x 100 = 12000 pixels instead of 10000. Only the first image is
      // measured.
      const int64_t frameRight = int64_t(le16(b + at)) + le16(b + at + 4);
      const int64_t frameBottom = int64_t(le16(b + at + 2)) + le16(b + at + 6);
      const int64_t reach = (frameRight > screenWidth ? frameRight : screenWidth) *
                            (frameBottom > screenHeight ? frameBottom : screenHeight);
      if (reach > h.decoderPixels) h.decoderPixels = reach;
      image = true;
      if (!toEnd) return PictureCheck::Ok;
    }
    // The descriptor's ninth byte tells whether a local colour table lies between it and the image
    // data.
    at += 9 + colourTable(b[at + 8]);
    if (at >= length) return refuse(h, PictureCheck::EndsEarly, "the GIF ends inside an image");
    if (b[at] < 1 || b[at] > 11) return refuse(h, PictureCheck::Damaged, "the GIF has an impossible code size");
    // The code size byte must be stepped over, or it would be taken for the first sub-block's
    // size.
    ++at;
    if (!skipSubBlocks(b, length, at)) return refuse(h, PictureCheck::EndsEarly, "the GIF ends inside an image");
  }
}

PictureCheck check(const uint8_t* bytes, size_t size, PictureHeader& h, bool toEnd) {
  // Resets a reused header, so no size or problem text from an earlier picture survives.
  h = PictureHeader{};
  const uint64_t length = size;
  if (!bytes || length < 3) return refuse(h, PictureCheck::NotAPicture, "it is not a BMP, JPEG or GIF picture");
  if (bytes[0] == 'B' && bytes[1] == 'M') {
    h.format = PictureFormat::Bmp;
    return readBmp(bytes, length, h);  // its sizes are all in its headers
  }
  if (bytes[0] == 0xFF && bytes[1] == kSoi && bytes[2] == 0xFF) {
    h.format = PictureFormat::Jpeg;
    return walkJpeg(bytes, length, h, toEnd);
  }
  // The length test comes first in the chain, because only 3 bytes are certain at this point.
  if (length >= 6 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F' && bytes[3] == '8' &&
      (bytes[4] == '7' || bytes[4] == '9') && bytes[5] == 'a') {
    h.format = PictureFormat::Gif;
    return walkGif(bytes, length, h, toEnd);
  }
  return refuse(h, PictureCheck::NotAPicture, "it is not a BMP, JPEG or GIF picture");
}

}  // namespace

// Ok here says nothing about what follows a JPEG's frame header or a GIF's first image descriptor;
// a BMP gets the same checks as in walkPictureToEnd.
PictureCheck readPictureHeader(const uint8_t* bytes, size_t length, PictureHeader& header) {
  return check(bytes, length, header, false);
}

PictureCheck walkPictureToEnd(const uint8_t* bytes, size_t length, PictureHeader& header) {
  return check(bytes, length, header, true);
}
