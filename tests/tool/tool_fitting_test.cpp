// zembo build fits pictures larger than the player's 260 x 260 box into the
// exact size the player shows them at, once: a fitted picture is not fitted
// again, and --keep-pictures stores them as given.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "build/pe_resources.h"
#include "build/picture_fit.h"
#include "tool_support.h"

namespace {

// A picture of w x h RGB pixels, smooth (many colours) or of two colours.
std::vector<uint8_t> pixels(int w, int h, bool smooth) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = smooth ? static_cast<uint8_t>(x * 255 / w) : (x < w / 2 ? 255 : 0);
      p[1] = smooth ? static_cast<uint8_t>(y * 255 / h) : 0;
      p[2] = smooth ? static_cast<uint8_t>((x + y) % 256) : (x < w / 2 ? 0 : 255);
    }
  }
  return rgb;
}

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

struct Size {
  int width, height;
  bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

Size sizeOf(const std::vector<uint8_t>& b) {
  int w = 0, h = 0, n = 0;
  EXPECT_TRUE(stbi_info_from_memory(b.data(), static_cast<int>(b.size()), &w, &h, &n));
  return {w, h};
}

class ToolFitting : public ScratchTest {
 protected:
  ToolRun build(const fs::path& dir, const fs::path& out, const std::vector<std::string>& extra = {}) {
    return buildWithTestStub(dir, out, scratch, extra);
  }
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
  fs::path largeQuiz() {
    return quiz("large",
                "title = \"T\"\nkind = \"pictures\"\nreveal = \"picture\"\n"
                "[[question]]\nanswers = [\"a\"]\npicture = \"wide.jpg\"\nreveal_picture = \"flag.png\"\n"
                "[[question]]\nanswers = [\"b\"]\npicture = \"photo.png\"\n"
                "[[question]]\nanswers = [\"c\"]\npicture = \"small.jpg\"\n",
                {{"wide.jpg", jpeg(600, 400)}, {"flag.png", png(300, 1000, false)}, {"photo.png", png(900, 300, true)},
                 {"small.jpg", jpeg(120, 80)}});
  }
};

TEST_F(ToolFitting, LargePicturesGetTheSizeThePlayerShowsThemAt) {
  const ToolRun built = build(largeQuiz(), scratch / "q.exe");
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_NE(built.out.find("fitted 3 pictures into the 260 x 260 the player shows"), std::string::npos) << built.out;
  auto images = pictures(scratch / "q.exe");
  // A JPEG stays a JPEG; the player's own fitting of 600 x 400 gives 260 x 173.
  EXPECT_EQ(images["401"][0], 0xFF);
  EXPECT_EQ(sizeOf(images["401"]), (Size{260, 173}));
  // Two colours: an 8-bit BMP; many: a 24-bit one.
  EXPECT_EQ(images["10401"][0], 'B');
  EXPECT_EQ(images["10401"][28], 8);
  EXPECT_EQ(sizeOf(images["10401"]), (Size{78, 260}));
  EXPECT_EQ(images["402"][28], 24);
  EXPECT_EQ(sizeOf(images["402"]), (Size{260, 86}));
  // A picture within the box is stored as given.
  EXPECT_EQ(images["403"], readBytes(scratch / "large" / "small.jpg"));
  for (const auto& [id, bytes] : images) {
    const Size s = sizeOf(bytes);
    int w = 0, h = 0;
    shownPictureSize(s.width, s.height, w, h);
    if (id != "403") EXPECT_EQ((Size{w, h}), s) << id << ": fitting a fitted picture must change nothing";
  }
}

TEST_F(ToolFitting, FittingIsDoneOnceAndKeepPicturesStoresThemAsGiven) {
  const fs::path dir = largeQuiz();
  ASSERT_EQ(build(dir, scratch / "first.exe").status, 0);
  ASSERT_EQ(runTool({"dump", (scratch / "first.exe").string(), (scratch / "dumped").string()}).status, 0);
  const ToolRun again = build(scratch / "dumped", scratch / "second.exe");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out.find("fitted"), std::string::npos) << again.out;
  EXPECT_EQ(readBytes(scratch / "first.exe"), readBytes(scratch / "second.exe"));

  const ToolRun kept = build(dir, scratch / "kept.exe", {"--keep-pictures"});
  ASSERT_EQ(kept.status, 0) << kept.err;
  auto images = pictures(scratch / "kept.exe");
  EXPECT_EQ(images["401"], readBytes(dir / "wide.jpg"));
  EXPECT_EQ(sizeOf(images["402"]), (Size{900, 300}));
  // Kept, a picture over twice its shown size each way is a warning.
  EXPECT_NE(kept.err.find("warning: question 2: picture \"photo.png\" is 900 x 300 pixels and the player shows it at "
                          "260 x 86"), std::string::npos) << kept.err;
  EXPECT_EQ(kept.err.find("small.jpg"), std::string::npos) << "a picture within the box is no warning: " << kept.err;
}

}  // namespace
