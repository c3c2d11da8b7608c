// The picture header and structure checks: the sample pictures, then tables
// of hand-made BMP, JPEG and GIF files each damaged in one field.
#include "core/picture_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

// Masking before the cast keeps one byte per char and drops anything above 16 bits: le16(0x0128)
// gives 28 01. BMP and GIF numbers are written this way round.
Bytes le16(uint32_t v) { return Bytes{char(v & 0xFF), char((v >> 8) & 0xFF)}; }
Bytes le32(uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
// JPEG lengths and sizes put the high byte first, so 640 (0x0280) becomes 02 80.
Bytes be16(uint32_t v) { return Bytes{char((v >> 8) & 0xFF), char(v & 0xFF)}; }

// Binary mode stops line-end translation from changing picture bytes. A file that cannot be opened
// gives an empty string, not an error.
Bytes readSample(const std::string& name) {
  std::ifstream in(std::string(ZEMBO_ROOT) + "/examples/drapeaux/" + name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The reader's findings stay in h for the caller to inspect. The length goes with the pointer
// because picture bytes contain zeros and have no terminator.
PictureCheck header(const Bytes& b, PictureHeader& h) {
  return readPictureHeader(reinterpret_cast<const uint8_t*>(b.data()), b.size(), h);
}
PictureCheck walk(const Bytes& b, PictureHeader& h) {
  return walkPictureToEnd(reinterpret_cast<const uint8_t*>(b.data()), b.size(), h);
}

// With names, a failed EXPECT_STREQ prints two readable words instead of raw enum values. There is
// no default label, so a compiler that checks switches can point out a verdict added later; "?"
// covers a value outside the enum.
const char* name(PictureCheck c) {
  switch (c) {
    case PictureCheck::Ok: return "Ok";
    case PictureCheck::NotAPicture: return "NotAPicture";
    case PictureCheck::Damaged: return "Damaged";
    case PictureCheck::TooLarge: return "TooLarge";
    case PictureCheck::EndsEarly: return "EndsEarly";
    case PictureCheck::NoEndMarker: return "NoEndMarker";
  }
  return "?";
}

// A BMP with a version-1 info header; every field can be set apart.
struct Bmp {
  // This is the size the header claims. Only claims from 41 to 124 lengthen the bytes written, so
  // a damaged claim can disagree with the file around it.
  uint32_t infoSize = 40;
  int32_t width = 3, height = 2;
  uint16_t planes = 1, bits = 24;
  uint32_t compression = 0, colours = 0, imageSize = 0;
  int64_t pixelsAt = -1;      // -1: right after the palette
  int64_t pixelBytes = -1;    // -1: exactly the rows
  int64_t paletteBytes = -1;  // -1: the colours its header names
  Bytes bytes() const {
    // These eleven fields make exactly 40 bytes, in the order the format fixes. Negative sizes
    // pass through uint32_t and keep their bit pattern, so a height of -5 is stored as FB FF FF
    // FF.
    Bytes info = le32(infoSize) + le32(uint32_t(width)) + le32(uint32_t(height)) + le16(planes) + le16(bits) +
                 le32(compression) + le32(imageSize) + le32(2835) + le32(2835) + le32(colours) + le32(0);
    // The upper bound keeps a claim such as 0x7FFFFFFF from making the test allocate two gigabytes
    // of padding.
    if (infoSize > 40 && infoSize <= 124) info += Bytes(infoSize - 40, '\0');
    // Up to 8 bits, a colour count of zero stands for the full palette: 8 bits give 256 entries,
    // or 1024 bytes. Above 8 bits there is a palette only when colours is set.
    const uint32_t paletteColours = bits <= 8 ? (colours ? colours : 1u << bits) : colours;
    const Bytes palette(paletteBytes >= 0 ? size_t(paletteBytes) : paletteColours * 4, '\x40');
    // With the defaults the pixels start at 14 + 40 + 0 = 54. The sum uses the bytes really
    // written, not infoSize, so it stays right when the claimed size is damaged.
    const uint32_t offset = pixelsAt >= 0 ? uint32_t(pixelsAt) : uint32_t(14 + info.size() + palette.size());
    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes a row and 24 for two rows. A negative width counts as 0. The height is
    // widened before it is negated, because -INT32_MIN does not fit in 32 bits.
    const size_t rows = size_t((uint64_t(width > 0 ? width : 0) * bits + 31) / 32 * 4) *
                        size_t(height < 0 ? -int64_t(height) : height);
    const Bytes pixels(pixelBytes >= 0 ? size_t(pixelBytes) : rows, '\x11');
    const Bytes body = info + palette + pixels;
    // The file size field is taken from the finished body, 14 + 40 + 24 = 78 by default, so it
    // agrees with the real length even where another field is damaged.
    return "BM" + le32(uint32_t(14 + body.size())) + le32(0) + le32(offset) + body;
  }
};

// A JPEG segment length counts its own two bytes but not the marker, hence the + 2. Start and end
// markers carry no length, so kSoi and kEoi are not built here.
Bytes segment(uint8_t marker, const Bytes& body) {
  return Bytes{char(0xFF), char(marker)} + be16(uint32_t(body.size() + 2)) + body;
}
// Height comes before width in a frame header. Three components give a body of 6 + 3 * 3 = 15
// bytes, stored as length 17; zero components leave just the 6 fixed bytes.
Bytes frame(uint8_t marker, uint32_t width, uint32_t height, uint8_t components = 3) {
  Bytes body = Bytes{8} + be16(height) + be16(width) + Bytes{char(components)};
  for (int c = 0; c < components; ++c) body += Bytes{char(c + 1), 0x11, 0};
  return segment(marker, body);
}
const Bytes kSoi("\xFF\xD8", 2), kEoi("\xFF\xD9", 2);
// The first segment takes 18 bytes and the second 69, 87 in all. Cases that cut this string at a
// fixed position depend on those sizes.
const Bytes kTables = segment(0xE0, "JFIF" + Bytes(10, '\0')) + segment(0xDB, Bytes(65, '\x01'));
// One DC table of a single one-bit code.
const Bytes kHuffman = segment(0xC4, Bytes("\x00\x01", 2) + Bytes(15, '\0') + "\x05");
// The explicit length matters: without it the string would stop at the first zero byte.
const Bytes kScan = segment(0xDA, Bytes("\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 10));
// Entropy-coded bytes with a stuffed 0xFF, fill bytes and a restart marker.
const Bytes kEntropy("\x12\x34\xFF\x00\x56\xFF\xFF\xD3\x78\x9A", 10);
// Only the frame header depends on the arguments; the scan bytes are the same for every size. The
// Ok cases therefore hold only while the walk does not compare the amount of scan data with the
// picture's size.
Bytes jpeg(uint32_t width, uint32_t height) {
  return kSoi + kTables + frame(0xC0, width, height) + kHuffman + kScan + kEntropy + kEoi;
}

// Bit 0x80 of packed announces a colour table and its low three bits give the size. Six bytes, two
// colours, are written whatever those bits say: right for 0x80, while 0x87 promises 256 colours,
// 768 bytes, and so makes a table that is cut short.
Bytes gifScreen(uint32_t width, uint32_t height, uint8_t packed = 0x80) {
  return "GIF89a" + le16(width) + le16(height) + Bytes{char(packed), 0, 0} + Bytes(packed & 0x80 ? 6 : 0, '\x7F');
}
// A ten-byte descriptor is followed by five bytes of data: the code size, a block of two bytes
// after its count, and the zero that ends the blocks. The data does not grow with the frame, so
// the walk is tested on block structure, not on decoded pixels.
Bytes gifImage(uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
  return "\x2C" + le16(left) + le16(top) + le16(width) + le16(height) + Bytes(1, '\0') +
         Bytes("\x02\x02\x44\x01\x00", 5);
}
const Bytes kGifControl("\x21\xF9\x04\x00\x00\x00\x00\x00", 8);
// The single frame covers the whole screen, the arrangement for which sizeExact is expected to be
// true.
Bytes gif(uint32_t width, uint32_t height) {
  return gifScreen(width, height) + kGifControl + gifImage(0, 0, width, height) + ";";
}

// The two verdicts are kept apart because a file can have a good header and still fail later, for
// example when its end is missing.
struct Case {
  const char* what;
  Bytes bytes;
  PictureCheck header;  // from readPictureHeader
  PictureCheck walk;    // from walkPictureToEnd
};

// EXPECT rather than ASSERT lets the remaining cases run after one fails, and what tells them
// apart in the output. Each case starts with a new PictureHeader, so nothing carries over from the
// case before.
void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    PictureHeader h;
    EXPECT_STREQ(name(header(c.bytes, h)), name(c.header)) << c.what << ": header";
    // A refusal must come with a text that says why. This is asked of the header read only, before
    // the walk uses the same h.
    if (c.header != PictureCheck::Ok) {
      EXPECT_NE(h.problem, nullptr) << c.what;
    }
    EXPECT_STREQ(name(walk(c.bytes, h)), name(c.walk)) << c.what << ": walk to the end";
  }
}

// Each change starts from a valid 3 x 2, 24-bit picture, so a case names just the fields it
// alters. A plain function pointer is enough as long as the lambdas capture nothing.
Bmp bmpWith(void (*change)(Bmp&)) {
  Bmp b;
  change(b);
  return b;
}

TEST(PictureHeader, GivesTheSamplePicturesFormatAndTheSizeTheirDecoderShows) {
  struct Sample {
    const char* file;
    PictureFormat format;
    int width, height;
  };
  // clang-format off
  const Sample samples[] = {
      {"france.jpg", PictureFormat::Jpeg, 154, 104}, {"italie.jpg", PictureFormat::Jpeg, 154, 104},
      {"autriche.bmp", PictureFormat::Bmp, 154, 103}, {"belgique.gif", PictureFormat::Gif, 154, 104},
      {"paris.gif", PictureFormat::Gif, 206, 86},
  };
  // clang-format on
  for (const Sample& s : samples) {
    const Bytes bytes = readSample(s.file);
    // A missing sample ends the test here with its file name, before its absence can look like a
    // wrong verdict.
    ASSERT_FALSE(bytes.empty()) << s.file;
    PictureHeader h;
    EXPECT_EQ(header(bytes, h), PictureCheck::Ok) << s.file << ": " << (h.problem ? h.problem : "");
    EXPECT_EQ(h.format, s.format) << s.file;
    EXPECT_EQ(h.width, s.width) << s.file;
    EXPECT_EQ(h.height, s.height) << s.file;
    EXPECT_TRUE(h.sizeExact) << s.file;
    EXPECT_EQ(walk(bytes, h), PictureCheck::Ok) << s.file << ": " << (h.problem ? h.problem : "");
  }
}

// A file cut anywhere is refused by the walk; a JPEG cut inside its scan is
// told apart, since Windows still shows one that lacks only its end marker.
TEST(PictureHeader, EverySampleCutShortIsRefusedByTheWalk) {
  for (const char* file : {"france.jpg", "autriche.bmp", "belgique.gif", "paris.gif"}) {
    const Bytes bytes = readSample(file);
    // The cut stays below the full size, so the whole file is never among the inputs; cut 0 tries
    // an empty one.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      PictureHeader h;
      const PictureCheck result = walk(bytes.substr(0, cut), h);
      // ASSERT stops at the first cut that is accepted, which avoids a message for every later
      // length.
      ASSERT_NE(result, PictureCheck::Ok) << file << " cut at " << cut;
    }
  }
  const Bytes jpegSample = readSample("france.jpg");
  PictureHeader h;
  // Dropping the last two bytes removes just the end marker, while the cut at 300 must give the
  // other verdict.
  EXPECT_EQ(walk(jpegSample.substr(0, jpegSample.size() - 2), h), PictureCheck::NoEndMarker);
  EXPECT_EQ(walk(jpegSample.substr(0, 300), h), PictureCheck::EndsEarly);
}

TEST(PictureHeader, BmpHeadersAreCheckedAgainstTheLength) {
  PictureHeader h;
  const Bytes topDown = bmpWith([](Bmp& b) { b.height = -5; }).bytes();
  ASSERT_EQ(header(topDown, h), PictureCheck::Ok);
  EXPECT_EQ(h.height, 5) << "a top-down BMP is as high as its negative height says";

  using P = PictureCheck;
  // Both verdicts agree in every row: for a BMP the header read already compares offsets and sizes
  // with the file's length. The cut row shows how exact that is, 23 bytes where 24 are needed.
  const std::vector<Case> cases = {
      {"24-bit", Bmp{}.bytes(), P::Ok, P::Ok},
      {"8-bit, 256 colours", bmpWith([](Bmp& b) { b.bits = 8; }).bytes(), P::Ok, P::Ok},
      {"4-bit, 3 colours used", bmpWith([](Bmp& b) {
                                  // Three of the 16 possible colours give a 12-byte palette, so
                                  // the pixels start at 66 and not at 118.
                                  b.bits = 4;
                                  b.colours = 3;
                                }).bytes(),
       P::Ok, P::Ok},
      {"1-bit, width 33 (two words a row)", bmpWith([](Bmp& b) {
                                              // 33 pixels of one bit need (33 + 31) / 32 = 2
                                              // words, 8 bytes a row; width 32 would still fit in
                                              // one.
                                              b.bits = 1;
                                              b.width = 33;
                                            }).bytes(),
       P::Ok, P::Ok},
      {"version 5 header", bmpWith([](Bmp& b) { b.infoSize = 124; }).bytes(), P::Ok, P::Ok},
      {"bit fields", bmpWith([](Bmp& b) {
                       // The 16 bytes added after the first 40 hold the colour masks. They are
                       // left zero, and Ok is expected all the same.
                       b.bits = 32;
                       b.compression = 3;
                       b.infoSize = 56;
                     }).bytes(),
       P::Ok, P::Ok},
      {"RLE8 with its size", bmpWith([](Bmp& b) {
                               // Run-length rows have no fixed length, so the data's size must
                               // come from imageSize, which here equals the bytes present.
                               b.bits = 8;
                               b.compression = 1;
                               b.imageSize = 4;
                               b.pixelBytes = 4;
                             }).bytes(),
       P::Ok, P::Ok},
      {"info size 0x7FFFFFFF", bmpWith([](Bmp& b) { b.infoSize = 0x7FFFFFFF; }).bytes(), P::Damaged, P::Damaged},
      {"info size 0xFFFFFFFF", bmpWith([](Bmp& b) { b.infoSize = 0xFFFFFFFF; }).bytes(), P::Damaged, P::Damaged},
      {"info size 41", bmpWith([](Bmp& b) { b.infoSize = 41; }).bytes(), P::Damaged, P::Damaged},
      {"bit count 7", bmpWith([](Bmp& b) { b.bits = 7; }).bytes(), P::Damaged, P::Damaged},
      {"bit count 0", bmpWith([](Bmp& b) { b.bits = 0; }).bytes(), P::Damaged, P::Damaged},
      {"2 planes", bmpWith([](Bmp& b) { b.planes = 2; }).bytes(), P::Damaged, P::Damaged},
      {"width 0", bmpWith([](Bmp& b) { b.width = 0; }).bytes(), P::Damaged, P::Damaged},
      {"negative width", bmpWith([](Bmp& b) { b.width = -3; }).bytes(), P::Damaged, P::Damaged},
      {"height INT32_MIN", bmpWith([](Bmp& b) {
                             // Full rows would take 12 * 2^31 bytes, so none are written. TooLarge
                             // rather than EndsEarly also requires the size limit to be tested
                             // before the length.
                             b.height = INT32_MIN;
                             b.pixelBytes = 0;
                           }).bytes(),
       P::TooLarge, P::TooLarge},
      {"width 20000", bmpWith([](Bmp& b) {
                        // One row of 20000 pixels is 60,000 bytes, all present, and far fewer
                        // pixels than in the next case, so it is the length of a side that is
                        // refused.
                        b.width = 20000;
                        b.height = 1;
                      }).bytes(),
       P::TooLarge, P::TooLarge},
      {"16384 x 16384 (over the pixel limit)", bmpWith([](Bmp& b) {
                                                 b.width = b.height = 16384;
                                                 b.pixelBytes = 0;
                                               }).bytes(),
       P::TooLarge, P::TooLarge},
      {"JPEG compression", bmpWith([](Bmp& b) { b.compression = 4; }).bytes(), P::Damaged, P::Damaged},
      {"RLE8 at 24 bits", bmpWith([](Bmp& b) { b.compression = 1; }).bytes(), P::Damaged, P::Damaged},
      {"top-down RLE4", bmpWith([](Bmp& b) {
                          // Compression 2 does belong with 4 bits, so the negative height is what
                          // this case tests.
                          b.bits = 4;
                          b.compression = 2;
                          b.height = -2;
                        }).bytes(),
       P::Damaged, P::Damaged},
      {"300 colours at 8 bits", bmpWith([](Bmp& b) {
                                  // The builder writes all 300 entries, so the file is long enough
                                  // and the count itself, above 256, is what is wrong.
                                  b.bits = 8;
                                  b.colours = 300;
                                }).bytes(),
       P::Damaged, P::Damaged},
      {"palette past the end", bmpWith([](Bmp& b) {
                                 // 0x40000000 colours of 4 bytes are 2^32, which wraps to 0 in 32
                                 // bits and would make the palette seem to fit. Setting
                                 // paletteBytes keeps the builder from doing that multiplication
                                 // itself.
                                 b.colours = 0x40000000;
                                 b.paletteBytes = 64;
                               }).bytes(),
       P::EndsEarly, P::EndsEarly},
      {"pixels start inside the header", bmpWith([](Bmp& b) { b.pixelsAt = 20; }).bytes(), P::Damaged, P::Damaged},
      {"pixels start past the end", bmpWith([](Bmp& b) { b.pixelsAt = 0x7FFFFFFF; }).bytes(), P::Damaged, P::Damaged},
      {"last row cut by a byte", bmpWith([](Bmp& b) { b.pixelBytes = 23; }).bytes(), P::EndsEarly, P::EndsEarly},
      {"RLE size past the end", bmpWith([](Bmp& b) {
                                  // The header claims 99 bytes of data and the file holds 4.
                                  b.bits = 8;
                                  b.compression = 1;
                                  b.imageSize = 99;
                                  b.pixelBytes = 4;
                                }).bytes(),
       P::EndsEarly, P::EndsEarly},
      {"file header only", Bytes("BM") + le32(14) + le32(0) + le32(0), P::EndsEarly, P::EndsEarly},
      {"info header cut", Bmp{}.bytes().substr(0, 30), P::EndsEarly, P::EndsEarly},
  };
  expectCases(cases);
}

TEST(PictureHeader, JpegMarkersAreWalkedToTheFrameAndToTheEnd) {
  PictureHeader h;
  // Different width and height would expose a reader that swaps the two, since JPEG stores the
  // height first.
  ASSERT_EQ(header(jpeg(640, 480), h), PictureCheck::Ok);
  EXPECT_EQ(h.width, 640);
  EXPECT_EQ(h.height, 480);

  using P = PictureCheck;
  // A table and a second scan follow the first scan's data, so the walk has to find the next
  // marker and go back to reading segments.
  const Bytes progressive = kSoi + kTables + frame(0xC2, 8, 8) + kHuffman + kScan + kEntropy + kHuffman + kScan +
                            kEntropy + kEoi;
  // The header read needs nothing beyond this point, so cases built on it expect Ok there and
  // leave the later damage to the walk.
  const Bytes afterFrame = kSoi + kTables + frame(0xC0, 8, 8);
  // Several rows isolate one rule. A segment length of 1 cannot even cover its own two bytes. The
  // DHT with counts past its segment announces two codes but holds one symbol. The last has 16 *
  // 255 = 4080 codes with all their symbols present, so only the total is wrong.
  const std::vector<Case> cases = {
      {"baseline", jpeg(8, 8), P::Ok, P::Ok},
      {"progressive, two scans", progressive, P::Ok, P::Ok},
      {"fill bytes before a marker", kSoi + "\xFF\xFF" + jpeg(8, 8).substr(2), P::Ok, P::Ok},
      {"bytes after the end marker", jpeg(8, 8) + "junk", P::Ok, P::Ok},
      {"no end marker", jpeg(8, 8).substr(0, jpeg(8, 8).size() - 2), P::Ok, P::NoEndMarker},
      {"cut after the frame header", afterFrame, P::Ok, P::EndsEarly},
      {"cut inside the Huffman table", afterFrame + kHuffman.substr(0, 9), P::Ok, P::EndsEarly},
      {"SOI and a marker", kSoi + "\xFF\xE0", P::EndsEarly, P::EndsEarly},
      {"cut inside a table", kSoi + kTables.substr(0, 30), P::EndsEarly, P::EndsEarly},
      {"cut inside a marker", kSoi + "\xFF", P::EndsEarly, P::EndsEarly},
      {"segment length 1", kSoi + "\xFF\xE0" + be16(1) + frame(0xC0, 8, 8), P::Damaged, P::Damaged},
      {"junk between segments", kSoi + kTables + "x" + frame(0xC0, 8, 8), P::Damaged, P::Damaged},
      {"scan before the frame", kSoi + kTables + kScan + kEntropy + kEoi, P::Damaged, P::Damaged},
      {"end marker before the frame", kSoi + kTables + kEoi, P::Damaged, P::Damaged},
      {"end marker before any scan", afterFrame + kEoi, P::Ok, P::Damaged},
      {"width 0", jpeg(0, 8), P::Damaged, P::Damaged},
      {"height 0 (DNL)", jpeg(8, 0), P::Damaged, P::Damaged},
      {"no components", kSoi + frame(0xC0, 8, 8, 0) + kScan + kEoi, P::Damaged, P::Damaged},
      {"frame header too short", kSoi + segment(0xC0, Bytes(3, '\x08')) + kEoi, P::Damaged, P::Damaged},
      {"two frame headers", afterFrame + frame(0xC0, 8, 8) + kScan + kEntropy + kEoi, P::Ok, P::Damaged},
      {"65535 x 65535", jpeg(65535, 65535), P::TooLarge, P::TooLarge},
      {"two tables in one DHT",
       afterFrame + segment(0xC4, kHuffman.substr(4) + kHuffman.substr(4)) + kScan + kEntropy + kEoi, P::Ok, P::Ok},
      {"DHT counts past its segment",
       afterFrame + segment(0xC4, Bytes("\x00\x02", 2) + Bytes(15, '\0') + "\x05") + kScan + kEntropy + kEoi, P::Ok,
       P::Damaged},
      {"DHT of more than 256 codes",
       afterFrame + segment(0xC4, Bytes(1, '\0') + Bytes(16, '\xFF') + Bytes(4080, '\x01')) + kScan + kEntropy + kEoi,
       P::Ok, P::Damaged},
  };
  expectCases(cases);
}

TEST(PictureHeader, GifScreenAndBlocksAreWalkedToTheTrailer) {
  PictureHeader h;
  ASSERT_EQ(header(gif(30, 20), h), PictureCheck::Ok);
  EXPECT_EQ(h.width, 30);
  EXPECT_EQ(h.height, 20);
  EXPECT_TRUE(h.sizeExact);
  // The frame reaches 15 across and 10 down, well inside the screen, so decoderPixels stays at the
  // screen's 30 * 20 = 600.
  const Bytes smallFrame = gifScreen(30, 20) + gifImage(5, 0, 10, 10) + ";";
  ASSERT_EQ(header(smallFrame, h), PictureCheck::Ok);
  EXPECT_EQ(h.width, 30) << "the logical screen's size";
  EXPECT_FALSE(h.sizeExact) << "a frame smaller than the screen may be shown at its own size";
  EXPECT_EQ(h.decoderPixels, 30 * 20);
  // decoderPixels must cover the area from the screen's corner to the frame's far edge: (100 +
  // 4096) * 4096 = 17,186,816, though the screen itself has 4 pixels.
  const Bytes hugeFrame = gifScreen(2, 2) + gifImage(100, 0, 4096, 4096) + ";";
  ASSERT_EQ(header(hugeFrame, h), PictureCheck::Ok);
  EXPECT_EQ(h.width, 2);
  EXPECT_EQ(h.decoderPixels, int64_t(4196) * 4096) << "the frame reaches past a tiny screen";

  using P = PictureCheck;
  const Bytes animated = gifScreen(4, 4) + gifImage(0, 0, 4, 4) + kGifControl + gifImage(1, 1, 2, 2) + ";";
  // The header verdict depends on the blocks up to the first image descriptor, so a missing image
  // or an unknown block fails both reads. A code size of 0, a cut second frame or a missing
  // trailer lies after it and is seen by the walk alone.
  const std::vector<Case> cases = {
      {"one frame", gif(4, 4), P::Ok, P::Ok},
      {"GIF87a without colour table", "GIF87a" + gif(4, 4).substr(6, 4) + Bytes(3, '\0') + gifImage(0, 0, 4, 4) + ";",
       P::Ok, P::Ok},
      {"two frames", animated, P::Ok, P::Ok},
      {"no trailer", animated.substr(0, animated.size() - 1), P::Ok, P::EndsEarly},
      {"cut in the second frame", animated.substr(0, animated.size() - 4), P::Ok, P::EndsEarly},
      {"screen width 0", gif(0, 4), P::Damaged, P::Damaged},
      {"screen height 0", gif(4, 0), P::Damaged, P::Damaged},
      {"cut in the screen descriptor", gif(4, 4).substr(0, 10), P::EndsEarly, P::EndsEarly},
      {"colour table cut", gifScreen(4, 4, 0x87).substr(0, 100), P::EndsEarly, P::EndsEarly},
      {"cut in the extension", gifScreen(4, 4) + kGifControl.substr(0, 5), P::EndsEarly, P::EndsEarly},
      {"trailer before any image", gifScreen(4, 4) + ";", P::Damaged, P::Damaged},
      {"unknown block", gifScreen(4, 4) + "\x99" + gifImage(0, 0, 4, 4) + ";", P::Damaged, P::Damaged},
      {"code size 0", gifScreen(4, 4) + gifImage(0, 0, 4, 4).substr(0, 10) + Bytes("\x00\x02\x44\x01\x00;", 6), P::Ok,
       P::Damaged},
  };
  expectCases(cases);
}

TEST(PictureHeader, RefusesWhatIsNoneOfTheThreeFormats) {
  // GIF90a differs from a real signature in its version digits alone, so matching "GIF" is not
  // enough.
  const std::vector<Case> cases = {
      {"empty", "", PictureCheck::NotAPicture, PictureCheck::NotAPicture},
      {"PNG", "\x89PNG\r\n\x1A\n" + Bytes(20, '\0'), PictureCheck::NotAPicture, PictureCheck::NotAPicture},
      {"text", "hello", PictureCheck::NotAPicture, PictureCheck::NotAPicture},
      {"GIF90a", "GIF90a" + Bytes(20, '\x01'), PictureCheck::NotAPicture, PictureCheck::NotAPicture},
  };
  expectCases(cases);
  PictureHeader h;
  // An empty string still gives a non-null pointer, so the null case needs its own call. The
  // length of 10 makes sure the pointer itself is tested, not just a zero size.
  EXPECT_EQ(readPictureHeader(nullptr, 10, h), PictureCheck::NotAPicture);
}

}  // namespace
