// zembo build fits pictures larger than the player's 260 x 260 box into the
// exact size the player shows them at, once: a fitted picture is not fitted
// again, and --keep-pictures stores them as given. A photo's EXIF orientation
// is applied, since neither player reads it.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include "build/exif_orientation.h"
#include "build/pe_resources.h"
#include "build/picture_fit.h"
#include "tool_support.h"

namespace {

// A picture of w x h RGB pixels, smooth (many colours) or of two colours.
std::vector<uint8_t> pixels(int w, int h, bool smooth) {
  // Rows are packed with no padding, so a row is w * 3 bytes, the stride handed to the PNG writer
  // below. Both w and h must be above zero.
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      // The scaled ramps stay below 255, since x < w. Without smooth, the left half is pure red
      // and the right half pure blue, which lets the picture fit a palette.
      p[0] = smooth ? static_cast<uint8_t>(x * 255 / w) : (x < w / 2 ? 255 : 0);
      p[1] = smooth ? static_cast<uint8_t>(y * 255 / h) : 0;
      // This sum wraps from 255 to 0 along diagonals, so the picture has sharp edges as well as
      // many colours; gradient() below avoids that wrap.
      p[2] = smooth ? static_cast<uint8_t>((x + y) % 256) : (x < w / 2 ? 0 : 255);
    }
  }
  return rgb;
}

// Write callback for stb_image_write, with the output string as its context. The JPEG writer hands
// over its bytes in many small pieces, so they must be added to the string and not assigned.
void append(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

std::string jpeg(int w, int h) {
  std::string out;
  stbi_write_jpg_to_func(append, &out, w, h, 3, pixels(w, h, true).data(), 95);
  return out;
}

std::string png(int w, int h, bool smooth) {
  std::string out;
  stbi_write_png_to_func(append, &out, w, h, 3, pixels(w, h, smooth).data(), w * 3);
  return out;
}

// Carries a width and height as one value, so that a single EXPECT_EQ compares both.
struct Size {
  int width, height;
  bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

// Reads the size from the picture's header without decoding its pixels. The tests look pictures up
// with operator[], which yields an empty vector for a missing id; that fails the expectation here,
// and the test goes on.
Size sizeOf(const std::vector<uint8_t>& b) {
  int w = 0, h = 0, n = 0;
  EXPECT_TRUE(stbi_info_from_memory(b.data(), static_cast<int>(b.size()), &w, &h, &n));
  return {w, h};
}

class ToolFitting : public ScratchTest {
 protected:
  // Builds the quiz in dir into the program file out; extra holds further command-line options
  // such as --keep-pictures.
  ToolRun build(const fs::path& dir, const fs::path& out, const std::vector<std::string>& extra = {}) {
    return buildWithTestStub(dir, out, scratch, extra);
  }
  // Reads the built program's resources back and keeps those of type IMG, keyed by name without
  // its first character, so that a test can ask for "401".
  std::map<std::string, std::vector<uint8_t>> pictures(const fs::path& exe) {
    std::vector<PeResource> resources;
    std::string error;
    const std::vector<uint8_t> bytes = readBytes(exe);
    EXPECT_TRUE(readPeResources(bytes, resources, error)) << error;
    std::map<std::string, std::vector<uint8_t>> out;
    for (const PeResource& r : resources) {
      if (r.type == "IMG") out[r.name.substr(1)] = r.data;
    }
    return out;
  }
  // Three pictures past the 260 x 260 box and one within it. As the tests below rely on, question
  // n's picture gets id 400 + n and its reveal picture 10400 + n, so wide.jpg is 401, flag.png
  // 10401, photo.png 402 and small.jpg 403. Changing the order of the questions changes these ids.
  fs::path largeQuiz() {
    return quiz("large",
                "title = \"T\"\nkind = \"pictures\"\nreveal = \"picture\"\n"
                "[[question]]\nanswers = [\"a\"]\npicture = \"wide.jpg\"\nreveal_picture = \"flag.png\"\n"
                "[[question]]\nanswers = [\"b\"]\npicture = \"photo.png\"\n"
                "[[question]]\nanswers = [\"c\"]\npicture = \"small.jpg\"\n",
                {{"wide.jpg", jpeg(600, 400)},
                 {"flag.png", png(300, 1000, false)},
                 {"photo.png", png(900, 300, true)},
                 {"small.jpg", jpeg(120, 80)}});
  }
};

TEST_F(ToolFitting, LargePicturesGetTheSizeThePlayerShowsThemAt) {
  const ToolRun built = build(largeQuiz(), scratch / "q.exe");
  ASSERT_EQ(built.status, 0) << built.err;
  // The three are wide.jpg, flag.png and photo.png; small.jpg must not be counted.
  EXPECT_NE(built.out.find("fitted 3 pictures into the 260 x 260 the player shows"), std::string::npos) << built.out;
  auto images = pictures(scratch / "q.exe");
  // A JPEG stays a JPEG; the player's own fitting of 600 x 400 gives 260 x 173.
  EXPECT_EQ(images["401"][0], 0xFF);
  EXPECT_EQ(sizeOf(images["401"]), (Size{260, 173}));
  // Two colours: an 8-bit BMP; many: a JPEG.
  EXPECT_EQ(images["10401"][0], 'B');
  // Byte 28 of a BMP is the low byte of its bits per pixel: 14 bytes of file header, then offset
  // 14 in the info header.
  EXPECT_EQ(images["10401"][28], 8);
  // Here the height is the limit: 300 * 260 / 1000 = 78.
  EXPECT_EQ(sizeOf(images["10401"]), (Size{78, 260}));
  EXPECT_EQ(images["402"][0], 0xFF);
  // The shorter side is rounded down: 300 * 260 / 900 = 86.67 gives 86. Rounding to nearest would
  // give 87 and miss the size the player uses.
  EXPECT_EQ(sizeOf(images["402"]), (Size{260, 86}));
  // A picture within the box is stored as given.
  EXPECT_EQ(images["403"], readBytes(scratch / "large" / "small.jpg"));
  for (const auto& [id, bytes] : images) {
    const Size s = sizeOf(bytes);
    int w = 0, h = 0;
    // Asks for the shown size of a picture that has already been fitted. 260 x 86 must give 260 x
    // 86 again, or the stored picture would be scaled a second time. Picture 403 is exempt because
    // it was never fitted.
    shownPictureSize(s.width, s.height, w, h);
    if (id != "403") EXPECT_EQ((Size{w, h}), s) << id << ": fitting a fitted picture must change nothing";
  }
}

TEST_F(ToolFitting, FittingIsDoneOnceAndKeepPicturesStoresThemAsGiven) {
  const fs::path dir = largeQuiz();
  ASSERT_EQ(build(dir, scratch / "first.exe").status, 0);
  // The dump turns the first program back into a quiz folder, whose pictures are now the fitted
  // ones.
  ASSERT_EQ(runTool({"dump", (scratch / "first.exe").string(), (scratch / "dumped").string()}).status, 0);
  const ToolRun again = build(scratch / "dumped", scratch / "second.exe");
  ASSERT_EQ(again.status, 0) << again.err;
  // The absence of the word shows that the second build found no picture left to fit.
  EXPECT_EQ(again.out.find("fitted"), std::string::npos) << again.out;
  // Comparing whole programs catches a picture that was encoded again at the same size, and any
  // other output that differs between two builds of the same content.
  EXPECT_EQ(readBytes(scratch / "first.exe"), readBytes(scratch / "second.exe"));

  // This starts from the original folder and not from the dumped one, so the large pictures are
  // there to be kept.
  const ToolRun kept = build(dir, scratch / "kept.exe", {"--keep-pictures"});
  ASSERT_EQ(kept.status, 0) << kept.err;
  auto images = pictures(scratch / "kept.exe");
  EXPECT_EQ(images["401"], readBytes(dir / "wide.jpg"));
  // 900 / 260 and 300 / 86 are both about 3.5, past the factor of two that brings the warning.
  EXPECT_EQ(sizeOf(images["402"]), (Size{900, 300}));
  // Kept, a picture over twice its shown size each way is a warning.
  EXPECT_NE(kept.err.find("warning: question 2: picture \"photo.png\" is 900 x 300 pixels and the player shows it at "
                          "260 x 86"),
            std::string::npos)
      << kept.err;
  EXPECT_EQ(kept.err.find("small.jpg"), std::string::npos) << "a picture within the box is no warning: " << kept.err;
}

// A picture of blocks of kBlock x kBlock pixels, one letter per block, a row
// of letters per line: "ABC|DEF" is three blocks wide and two high.
constexpr int kBlock = 16;
// Any two of these colours differ by at least 180 in some channel, far more than the 24 that the
// orientation test allows for JPEG loss, so one block cannot pass for another. Keep that distance
// when adding a letter.
const std::map<char, std::array<uint8_t, 3>> kBlockColours = {{'A', {220, 30, 30}},  {'B', {30, 200, 30}},
                                                              {'C', {30, 30, 220}},  {'D', {230, 230, 40}},
                                                              {'E', {220, 40, 220}}, {'F', {40, 220, 220}}};

// Starts with one empty row and opens another at each bar, so "ABC|DEF" gives "ABC" and "DEF", and
// an empty layout gives one empty row.
std::vector<std::string> blockRows(const std::string& layout) {
  std::vector<std::string> rows(1);
  for (char c : layout) {
    if (c == '|') {
      rows.emplace_back();
    } else {
      rows.back().push_back(c);
    }
  }
  return rows;
}

// Draws a layout as a JPEG. The width comes from the first row, so the rows must be equally long,
// and each letter must have an entry in kBlockColours, or at() throws. Sides of 16 pixels cover
// whole 8 x 8 JPEG blocks, so no such block mixes two colours.
std::string blockJpeg(const std::string& layout) {
  const std::vector<std::string> rows = blockRows(layout);
  const int w = static_cast<int>(rows[0].size()) * kBlock, h = static_cast<int>(rows.size()) * kBlock;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto& colour = kBlockColours.at(rows[y / kBlock][x / kBlock]);
      std::copy(colour.begin(), colour.end(), &rgb[(static_cast<size_t>(y) * w + x) * 3]);
    }
  }
  std::string out;
  stbi_write_jpg_to_func(append, &out, w, h, 3, rgb.data(), 95);
  return out;
}

// Two bytes, high byte first, as JPEG segment lengths are stored whatever byte order the EXIF
// block inside uses. The braced list keeps zero bytes: 34 gives 00 22.
std::string be16(unsigned v) { return {char(v >> 8), char(v & 0xFF)}; }

// An APP1 Exif segment whose IFD0 holds one SHORT orientation entry; tiff
// replaces the TIFF block where a test damages it.
std::string exifSegment(int orientation, bool bigEndian = false, std::string tiff = "") {
  const auto u16 = [&](unsigned v) { return bigEndian ? be16(v) : std::string{char(v & 0xFF), char(v >> 8)}; };
  const auto u32 = [&](uint32_t v) {
    // The order of the halves follows the byte order too: 8 is 08 00 00 00 in little-endian form
    // and 00 00 00 08 in big-endian form.
    return bigEndian ? be16(v >> 16) + be16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16);
  };
  if (tiff.empty()) {
    // The header is 8 bytes, so IFD0 starts at offset 8. Then come an entry count of 1, the
    // 12-byte entry (tag 0x0112, type 3 for SHORT, one value) and a next-IFD offset of 0. The
    // value field is four bytes wide and a SHORT fills the first two, hence the u16(0) after the
    // orientation. The block comes to 26 bytes.
    tiff = (bigEndian ? "MM" : "II") + u16(42) + u32(8) + u16(1) + u16(0x0112) + u16(3) + u32(1) + u16(orientation) +
           u16(0) + u32(0);
  }
  // The explicit length of 6 keeps both zero bytes; built from the bare literal, the string would
  // end after "Exif".
  const std::string body = std::string("Exif\0\0", 6) + tiff;
  // The length counts its own two bytes but not the marker: a 26-byte TIFF block makes a body of
  // 32 and a length of 34, so the whole segment is 36 bytes.
  return "\xFF\xE1" + be16(static_cast<unsigned>(body.size() + 2)) + body;
}

// The JPEG with a segment put right after its start marker.
std::string withSegment(const std::string& jpeg, const std::string& segment) {
  return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

TEST(ExifOrientation, ReadsTheTagInEitherByteOrderAndIgnoresADamagedBlock) {
  const std::string jpeg = blockJpeg("AB");
  const auto orientation = [](const std::string& b) {
    return jpegOrientation(reinterpret_cast<const uint8_t*>(b.data()), b.size());
  };
  // The TIFF block starts at 10: marker 2, length 2 and "Exif" with its two zeros 6.
  const std::string header = exifSegment(6).substr(10, 8);  // "II", 42, IFD0 at 8
  // The entry starts at 20, past the 8-byte header and the 2-byte entry count.
  const std::string entry = exifSegment(6).substr(20, 12);
  // An expected 1 means upright, the answer wherever no usable orientation is found. Three cases
  // concern the segment itself: one is cut at 20 bytes though its length calls for 36, one has a
  // length too small to cover its own two bytes with a good block behind it, and one places a good
  // block after the image data, just before the end marker.
  const struct {
    const char* what;
    std::string bytes;
    int expected;
  } cases[] = {
      {"little-endian", withSegment(jpeg, exifSegment(6)), 6},
      {"big-endian", withSegment(jpeg, exifSegment(8, true)), 8},
      {"no EXIF block", jpeg, 1},
      {"a value past 8", withSegment(jpeg, exifSegment(9)), 1},
      {"an unknown byte order", withSegment(jpeg, exifSegment(0, false, "XX" + header.substr(2) + "\x01\x00" + entry)),
       1},
      {"a TIFF magic other than 42",
       withSegment(jpeg, exifSegment(0, false, "II\x2B\x00" + header.substr(4) + "\x01\x00" + entry)), 1},
      {"IFD0 past the segment",
       withSegment(jpeg, exifSegment(0, false,
                                     header.substr(0, 4) + std::string("\xF0\x00\x00\x00", 4) + "\x01\x00" + entry)),
       1},
      {"more entries than the segment holds", withSegment(jpeg, exifSegment(0, false, header + "\xFF\xFF" + entry)), 1},
      {"the entry cut short", withSegment(jpeg, exifSegment(0, false, header + "\x01\x00" + entry.substr(0, 9))), 1},
      {"the tag as a LONG",
       withSegment(jpeg, exifSegment(0, false, header + "\x01\x00" + entry.substr(0, 2) + "\x04" + entry.substr(3))),
       1},
      {"a segment longer than the file", jpeg.substr(0, 2) + exifSegment(6).substr(0, 20), 1},
      {"a segment length below 2", withSegment(jpeg, std::string("\xFF\xE1\x00\x01", 4) + exifSegment(6)), 1},
      {"the block after the scan", jpeg.substr(0, jpeg.size() - 2) + exifSegment(6) + "\xFF\xD9", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(orientation(c.bytes), c.expected);
  }
}

// The upright picture and, for each orientation, how a camera stores it.
constexpr char kUpright[] = "ABC|DEF";
// In forms 5 to 8 the stored picture is two blocks wide and three high, so putting it upright
// swaps the sides. Form 6 needs a quarter turn clockwise: the first column of "CF|BE|AD", read
// from the bottom up, is A, B, C, the top row of the upright picture.
const struct {
  int orientation;
  const char* stored;
} kStoredForms[] = {
    {1, "ABC|DEF"},  {2, "CBA|FED"},  {3, "FED|CBA"},  {4, "DEF|ABC"},
    {5, "AD|BE|CF"}, {6, "CF|BE|AD"}, {7, "FC|EB|DA"}, {8, "DA|EB|FC"},
};

TEST_F(ToolFitting, EachExifOrientationIsStoredUpright) {
  std::string toml = "title = \"T\"\nkind = \"pictures\"\n";
  std::map<std::string, std::string> files;
  // The table is in order of orientation, so orientation n becomes question n and is found again
  // under id 400 + n. Reordering the table would break the lookups below.
  for (const auto& form : kStoredForms) {
    const std::string name = "o" + std::to_string(form.orientation) + ".jpg";
    toml += "[[question]]\nanswers = [\"" + name + "\"]\npicture = \"" + name + "\"\n";
    // Orientation 6 is written big-endian and the others little-endian, so that both byte orders
    // go through a real build.
    files[name] = withSegment(blockJpeg(form.stored), exifSegment(form.orientation, form.orientation == 6));
  }
  toml += "[[question]]\nanswers = [\"big\"]\npicture = \"big.jpg\"\n";
  // The ninth question, id 409. It is both turned and fitted: 600 x 400 becomes 400 x 600, whose
  // width in the box is 400 * 260 / 600 = 173.
  files["big.jpg"] = withSegment(jpeg(600, 400), exifSegment(6));
  const fs::path dir = quiz("turned", toml, files);
  const ToolRun built = build(dir, scratch / "q.exe");
  ASSERT_EQ(built.status, 0) << built.err;
  auto images = pictures(scratch / "q.exe");
  const std::vector<std::string> rows = blockRows(kUpright);
  for (const auto& form : kStoredForms) {
    SCOPED_TRACE("orientation " + std::to_string(form.orientation));
    const std::vector<uint8_t>& stored = images[std::to_string(400 + form.orientation)];
    int w = 0, h = 0, n = 0;
    stbi_uc* rgb = stbi_load_from_memory(stored.data(), static_cast<int>(stored.size()), &w, &h, &n, 3);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ((Size{w, h}), (Size{3 * kBlock, 2 * kBlock}));
    // The size check above does not end the test, so the loop runs only if the size is right;
    // otherwise the offsets below could reach past the decoded pixels.
    for (int by = 0; by < 2 && w == 3 * kBlock && h == 2 * kBlock; ++by) {
      for (int bx = 0; bx < 3; ++bx) {
        // The centre of the block, where colours from its neighbours matter least. For block (2,
        // 1) that is pixel x = 40, y = 24 of the 48 x 32 picture.
        const uint8_t* p = rgb + ((by * kBlock + kBlock / 2) * w + bx * kBlock + kBlock / 2) * 3;
        const auto& want = kBlockColours.at(rows[by][bx]);
        // The colours are compared with a margin because JPEG is lossy, and a turned photo may
        // have been encoded twice.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], want[c], 24) << "block " << rows[by][bx];
      }
    }
    stbi_image_free(rgb);
  }
  // Upright already, the photo keeps its bytes; a large one is fitted upright.
  EXPECT_EQ(images["401"], readBytes(dir / "o1.jpg"));
  EXPECT_EQ(sizeOf(images["409"]), (Size{173, 260}));
}

TEST_F(ToolFitting, KeptOrDamagedExifPhotosKeepTheirBytes) {
  // The colours of this picture are not looked at; what counts is that its tag asks for a quarter
  // turn.
  const std::string turned = withSegment(blockJpeg("AD|BE|CF"), exifSegment(6));
  const std::string damaged = withSegment(blockJpeg("ABC|DEF"), exifSegment(0, false, "II\x2A\x00\xF0\x00\x00\x00"));
  const fs::path dir = quiz("kept",
                            "title = \"T\"\nkind = \"pictures\"\n"
                            "[[question]]\nanswers = [\"a\"]\npicture = \"turned.jpg\"\n"
                            "[[question]]\nanswers = [\"b\"]\npicture = \"damaged.jpg\"\n",
                            {{"turned.jpg", turned}, {"damaged.jpg", damaged}});
  const ToolRun built = build(dir, scratch / "q.exe");
  ASSERT_EQ(built.status, 0) << built.err;
  // With no orientation to apply and a size of 48 x 32, there is no reason to change this photo.
  EXPECT_EQ(pictures(scratch / "q.exe")["402"], readBytes(dir / "damaged.jpg"));
  // A photo that was turned during the build, or whose EXIF block is damaged, brings no message.
  EXPECT_EQ(built.err.find("EXIF"), std::string::npos) << built.err;

  const ToolRun kept = build(dir, scratch / "kept.exe", {"--keep-pictures"});
  ASSERT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(pictures(scratch / "kept.exe")["401"], readBytes(dir / "turned.jpg"));
  // Build and check must both give this text, so it is written once here.
  const std::string warning =
      "warning: question 1: picture \"turned.jpg\" is stored sideways with an EXIF orientation (6)";
  EXPECT_NE(kept.err.find(warning), std::string::npos) << kept.err;
  EXPECT_EQ(kept.err.find("damaged.jpg"), std::string::npos) << kept.err;
  // The check command gets the quiz folder and the same option but no output path, so the warning
  // is available before a program is built.
  const ToolRun checked = runTool({"check", dir.string(), "--keep-pictures"});
  EXPECT_NE(checked.err.find(warning), std::string::npos) << checked.err;
}

// A smooth photograph-like picture: more than 256 colours, no sharp edge.
std::vector<uint8_t> gradient(int w, int h) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<uint8_t>(x * 255 / w);
      p[1] = static_cast<uint8_t>(y * 255 / h);
      p[2] = static_cast<uint8_t>((x + y) * 255 / (w + h));
    }
  }
  return rgb;
}

// A GIF of palette indices, its LZW data written as plain codes of 9 bits
// with a clear code often enough that the code size never grows.
std::string gif(int w, int h, const std::vector<std::array<uint8_t, 3>>& palette, const std::vector<uint8_t>& indices) {
  // Sizes are stored low byte first. F7 announces a global colour table of 256 entries.
  std::string out = "GIF89a" + std::string{char(w & 0xFF), char(w >> 8), char(h & 0xFF), char(h >> 8)} +
                    std::string("\xF7\x00\x00", 3);
  for (const auto& c : palette) out.append(reinterpret_cast<const char*>(c.data()), 3);
  // The table must be its full 768 bytes whatever the palette's size, as the decoder finds the
  // image data by counting past it.
  out.append(256 * 3 - palette.size() * 3, '\0');
  out += ",";
  out += std::string("\x00\x00\x00\x00", 4) + std::string{char(w & 0xFF), char(w >> 8), char(h & 0xFF), char(h >> 8)};
  // No local colour table or interlacing, then a minimum code size of 8. That makes 256 the clear
  // code and 257 the end code, and the first codes 9 bits wide.
  out += std::string("\x00\x08", 2);
  std::string data;
  uint32_t bits = 0;
  int count = 0;
  // GIF packs codes from the lowest bit up. Whole bytes are moved out at once, so fewer than 8
  // bits wait between calls. Code 256 on an empty buffer gives the byte 00 and leaves one bit set;
  // a following 5 makes 1 + (5 << 1) = 11, written as 0B, with two bits left.
  const auto code = [&](uint32_t c) {
    bits |= c << count;
    for (count += 9; count >= 8; count -= 8, bits >>= 8) data += static_cast<char>(bits & 0xFF);
  };
  for (size_t i = 0; i < indices.size(); ++i) {
    // After a clear the decoder's table starts at 258 and gains an entry for each code but the
    // first. 250 codes bring it to 507, short of the 512 at which codes would become 10 bits wide.
    if (i % 250 == 0) code(256);
    code(indices[i]);
  }
  code(257);
  // The end code rarely ends on a byte boundary; without this its last bits would be lost.
  if (count > 0) data += static_cast<char>(bits & 0xFF);
  // GIF data travels in blocks of at most 255 bytes, each behind a byte giving its length.
  for (size_t at = 0; at < data.size(); at += 255) {
    const std::string block = data.substr(at, 255);
    out += static_cast<char>(block.size()) + block;
  }
  // A block of length zero ends the data, and the semicolon ends the file. The explicit length
  // keeps the leading zero byte.
  return out + std::string("\x00;", 2);
}

// Decodes to packed RGB whatever the stored form. Data that cannot be decoded gives an empty
// vector, so callers assert the size before they index the pixels.
std::vector<uint8_t> decoded(const std::vector<uint8_t>& b, int& w, int& h) {
  int n = 0;
  stbi_uc* rgb = stbi_load_from_memory(b.data(), static_cast<int>(b.size()), &w, &h, &n, 3);
  std::vector<uint8_t> out;
  if (rgb) out.assign(rgb, rgb + static_cast<size_t>(w) * h * 3);
  stbi_image_free(rgb);
  return out;
}

// The size of a 24-bit BMP, what converted pictures were stored as before.
size_t bmp24Size(int w, int h) { return 54 + ((static_cast<size_t>(w) * 3 + 3) & ~size_t(3)) * h; }

TEST_F(ToolFitting, ConvertedPicturesTakeTheSmallestFormThatShowsThem) {
  std::string photoPng, largePng, lowJpeg;
  stbi_write_png_to_func(append, &photoPng, 200, 150, 3, gradient(200, 150).data(), 200 * 3);
  stbi_write_png_to_func(append, &largePng, 900, 300, 3, gradient(900, 300).data(), 900 * 3);
  // Quality 20 makes the source very small for its 400 x 300 pixels, which the last expectation
  // depends on.
  stbi_write_jpg_to_func(append, &lowJpeg, 400, 300, 3, gradient(400, 300).data(), 20);
  // 256 colours in blocks of 24 pixels: a drawing whose scaled blends pass 256.
  constexpr int kGifBlock = 24;
  std::vector<std::array<uint8_t, 3>> palette(256);
  for (size_t i = 0; i < palette.size(); ++i) {
    // The products wrap to a byte, which scatters neighbouring entries; 255 - i alone keeps all
    // 256 colours distinct.
    palette[i] = {static_cast<uint8_t>(i * 97), static_cast<uint8_t>(i * 57 + 13), static_cast<uint8_t>(255 - i)};
  }
  std::vector<uint8_t> indices(600 * 400);
  // The index wraps at 256. It moves by 37 from one block to the next across and by 11 down, so
  // blocks side by side differ in colour.
  const auto blockIndex = [](int x, int y) {
    return static_cast<uint8_t>((x / kGifBlock) * 37 + (y / kGifBlock) * 11);
  };
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 600; ++x) indices[static_cast<size_t>(y) * 600 + x] = blockIndex(x, y);
  }
  const fs::path dir = quiz("smaller",
                            "title = \"T\"\nkind = \"pictures\"\n"
                            "[[question]]\nanswers = [\"a\"]\npicture = \"photo.png\"\n"
                            "[[question]]\nanswers = [\"b\"]\npicture = \"large.png\"\n"
                            "[[question]]\nanswers = [\"c\"]\npicture = \"blocks.gif\"\n"
                            "[[question]]\nanswers = [\"d\"]\npicture = \"low.jpg\"\n",
                            {{"photo.png", photoPng},
                             {"large.png", largePng},
                             {"blocks.gif", gif(600, 400, palette, indices)},
                             {"low.jpg", lowJpeg}});
  const ToolRun built = build(dir, scratch / "q.exe");
  ASSERT_EQ(built.status, 0) << built.err;
  auto images = pictures(scratch / "q.exe");

  // Photographs: a JPEG, far below the 24-bit BMP, close to the source.
  const struct {
    const char* id;
    int sourceWidth, sourceHeight, width, height;
  } photos[] = {{"401", 200, 150, 200, 150}, {"402", 900, 300, 260, 86}};
  // The first photo lies within the box and keeps its 200 x 150 pixels, yet its PNG is still
  // converted; the second is fitted as well.
  for (const auto& photo : photos) {
    SCOPED_TRACE(photo.id);
    const std::vector<uint8_t>& stored = images[photo.id];
    EXPECT_LT(stored.size(), bmp24Size(photo.width, photo.height) / 4);
    int w = 0, h = 0;
    const std::vector<uint8_t> rgb = decoded(stored, w, h);
    ASSERT_EQ((Size{w, h}), (Size{photo.width, photo.height}));
    const std::vector<uint8_t> source = gradient(photo.sourceWidth, photo.sourceHeight);
    int worst = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Finds the source pixel under the centre of the shown one. For a width of 260 from 900, x
        // = 0 gives 0.5 * 900 / 260 = 1.73, so column 1, and x = 259 gives column 898, still
        // inside the source.
        const size_t sx = static_cast<size_t>((x + 0.5) * photo.sourceWidth / w);
        const size_t sy = static_cast<size_t>((y + 0.5) * photo.sourceHeight / h);
        for (int c = 0; c < 3; ++c) {
          worst = std::max(worst, std::abs(rgb[(static_cast<size_t>(y) * w + x) * 3 + c] -
                                           source[(sy * photo.sourceWidth + sx) * 3 + c]));
        }
      }
    }
    // This bounds the single worst channel value and not an average, so a small damaged spot is
    // enough to fail.
    EXPECT_LE(worst, 8);
  }

  // The GIF, fitted: an 8-bit BMP of its own colours, each block as drawn.
  const std::vector<uint8_t>& blocks = images["403"];
  EXPECT_EQ(blocks[28], 8);
  // One byte per pixel plus a palette comes to about 46 KB, against 135 KB at 24 bits.
  EXPECT_LT(blocks.size(), bmp24Size(260, 173) / 2);
  int w = 0, h = 0;
  const std::vector<uint8_t> rgb = decoded(blocks, w, h);
  ASSERT_EQ((Size{w, h}), (Size{260, 173}));
  // 400 / 24 leaves 16 whole rows of blocks; the strip of 16 pixels below them is not checked.
  for (int by = 0; by < 400 / kGifBlock; ++by) {
    for (int bx = 0; bx < 600 / kGifBlock; ++bx) {
      // Scales the block's centre to the fitted picture: for bx = 1, 36 * 260 / 600 = 15, inside
      // the 10.4 to 20.8 that the block covers there.
      const int x = (bx * kGifBlock + kGifBlock / 2) * 260 / 600, y = (by * kGifBlock + kGifBlock / 2) * 173 / 400;
      const auto& want = palette[blockIndex(bx * kGifBlock, by * kGifBlock)];
      // Exact equality, since a palette colour must survive fitting unchanged away from block
      // edges. ASSERT stops at the first mismatch and spares up to 1200 failure messages.
      for (int c = 0; c < 3; ++c) ASSERT_EQ(rgb[(static_cast<size_t>(y) * w + x) * 3 + c], want[c]) << bx << "," << by;
    }
  }

  // A JPEG that a quality-90 copy would only make larger keeps its bytes.
  EXPECT_EQ(images["404"], readBytes(dir / "low.jpg"));
}

}  // namespace

namespace {

// Peak signal-to-noise ratio in decibels over n bytes; higher is closer. Identical data would
// divide by zero, so it gets 99. An error of 1 in every byte gives about 48 dB.
double psnr(const uint8_t* a, const uint8_t* b, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * n / sum);
}

// A photo many times the box is averaged over blocks before it is scaled:
// what the player shows stays what one scaling of every pixel gives, also
// where the blocks at the right and bottom are cut.
TEST(PictureFitBlocks, APhotoManyTimesTheBoxFitsAsOneScalingOfEveryPixelWould) {
  // 2600 x 1950 is exactly ten times its fitted 260 x 195. The last two photos have odd sides,
  // which no even block size divides, so they test the cut blocks at the edges; the very last is
  // upright, with its height as the limit.
  const struct { int width, height; } photos[] = {{2600, 1950}, {4032, 3024}, {2611, 2083}, {1957, 3301}};
  for (const auto& photo : photos) {
    SCOPED_TRACE(std::to_string(photo.width) + " x " + std::to_string(photo.height));
    // Waves some ten shown pixels long over a gradient: a shifted or stretched fit shows.
    std::vector<uint8_t> rgb(static_cast<size_t>(photo.width) * photo.height * 3);
    for (int y = 0; y < photo.height; ++y) {
      for (int x = 0; x < photo.width; ++x) {
        uint8_t* p = &rgb[(static_cast<size_t>(y) * photo.width + x) * 3];
        p[0] = static_cast<uint8_t>(x * 255 / photo.width);
        // The waves stay between 28 and 228, so the conversion to a byte never wraps.
        p[1] = static_cast<uint8_t>(128 + 100 * std::sin(x * 50.0 / photo.width) * std::cos(y * 40.0 / photo.height));
        p[2] = static_cast<uint8_t>(y * 255 / photo.height);
      }
    }
    std::vector<uint8_t> jpegBytes;
    stbi_write_jpg_to_func(
        [](void* c, void* d, int n) {
          auto* out = static_cast<std::vector<uint8_t>*>(c);
          out->insert(out->end(), static_cast<uint8_t*>(d), static_cast<uint8_t*>(d) + n);
        },
        &jpegBytes, photo.width, photo.height, 3, rgb.data(), 100);
    int storedWidth = 0, storedHeight = 0, channels = 0;
    // The reference is scaled from the decoded JPEG and not from rgb, so the loss of this first
    // encoding is the same on both sides and does not count.
    stbi_uc* stored = stbi_load_from_memory(jpegBytes.data(), static_cast<int>(jpegBytes.size()), &storedWidth,
                                            &storedHeight, &channels, 3);
    ASSERT_NE(stored, nullptr);

    const uint8_t background[3] = {0, 0, 0};
    std::vector<uint8_t> fitted;
    PictureFit fit;
    std::string error;
    ASSERT_TRUE(fitPicture(jpegBytes, MediaType::Jpeg, background, fitted, fit, error)) << error;
    ASSERT_TRUE(fit.fitted);
    std::vector<uint8_t> whole(static_cast<size_t>(fit.toWidth) * fit.toHeight * 3);
    // One scaling of all the pixels, in linear light as the srgb variant does it. The zero strides
    // mean packed rows.
    ASSERT_TRUE(stbir_resize_uint8_srgb(stored, storedWidth, storedHeight, 0, whole.data(), fit.toWidth, fit.toHeight,
                                        0, 3, STBIR_ALPHA_CHANNEL_NONE, 0));
    stbi_image_free(stored);
    int w = 0, h = 0;
    stbi_uc* shown = stbi_load_from_memory(fitted.data(), static_cast<int>(fitted.size()), &w, &h, &channels, 3);
    ASSERT_NE(shown, nullptr);
    // The sizes must match before psnr runs, because it reads whole.size() bytes from shown.
    ASSERT_EQ(w, fit.toWidth);
    ASSERT_EQ(h, fit.toHeight);
    // The fitted JPEG's own loss is in the figure: 39 to 42 dB for these waves, fitted
    // with blocks or without; a region stretched by 3 % or a miscounted block gives 21 to 31.
    EXPECT_GE(psnr(shown, whole.data(), whole.size()), 37.0);
    stbi_image_free(shown);
  }
}

}  // namespace
