// Fitting pictures at build time: stb_image decodes, stb_image_resize scales,
// stb_image_write writes JPEG; the BMP is written here.
#include "build/picture_fit.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "core/fit_size.h"
#include "build/exif_orientation.h"
#include "text/little_endian.h"
#include "text/messages.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wtype-limits"
#endif
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STBIR_DEFAULT_FILTER_DOWNSAMPLE STBIR_FILTER_MITCHELL
#include <stb/stb_image_resize.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

constexpr int kJpegQuality = 90;

void bmpHeaders(std::vector<uint8_t>& b, int width, int height, int bits, uint32_t paletteSize, uint32_t imageSize) {
  const uint32_t offset = 54 + paletteSize * 4;
  b.push_back('B');
  b.push_back('M');
  put32(b, offset + imageSize);
  put32(b, 0);
  put32(b, offset);
  put32(b, 40);
  put32(b, static_cast<uint32_t>(width));
  put32(b, static_cast<uint32_t>(height));  // bottom row first
  put16(b, 1);
  put16(b, static_cast<uint32_t>(bits));
  put32(b, 0);  // BI_RGB
  put32(b, imageSize);
  put32(b, 2835);  // 72 dpi
  put32(b, 2835);
  put32(b, paletteSize);
  put32(b, 0);
}

// RGBA pixels as RGB, transparent parts laid over the background, as the
// player's board shows them.
std::vector<uint8_t> overBackground(const uint8_t* rgba, size_t count, const uint8_t background[3]) {
  std::vector<uint8_t> rgb(count * 3);
  for (size_t i = 0; i < count; ++i) {
    const unsigned alpha = rgba[i * 4 + 3];
    for (int c = 0; c < 3; ++c) {
      rgb[i * 3 + c] = static_cast<uint8_t>((rgba[i * 4 + c] * alpha + background[c] * (255 - alpha) + 127) / 255);
    }
  }
  return rgb;
}

// RGBA pixels of an opaque picture made RGB in the same buffer: each pixel
// moves down, never past one not yet read.
void packRgbaToRgb(uint8_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    pixels[i * 3] = pixels[i * 4];
    pixels[i * 3 + 1] = pixels[i * 4 + 1];
    pixels[i * 3 + 2] = pixels[i * 4 + 2];
  }
}

constexpr size_t kPaletteColours = 256;

uint32_t colourAt(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]; }

// The colours of RGB pixels, sorted; stops past 256, which no palette holds.
std::vector<uint32_t> paletteOf(const uint8_t* rgb, size_t count) {
  std::set<uint32_t> colours;
  for (size_t i = 0; i < count && colours.size() <= kPaletteColours; ++i) colours.insert(colourAt(rgb + i * 3));
  return std::vector<uint32_t>(colours.begin(), colours.end());
}

// Each pixel replaced by the nearest colour of palette: a drawing of few
// colours keeps them once scaled, where the scaling's blends would need 24 bits.
void keepToPalette(std::vector<uint8_t>& rgb, const std::vector<uint32_t>& palette) {
  std::map<uint32_t, uint32_t> nearest;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    const uint32_t colour = colourAt(&rgb[i]);
    auto found = nearest.find(colour);
    if (found == nearest.end()) {
      uint32_t best = palette.front();
      int64_t bestDistance = INT64_MAX;
      for (const uint32_t candidate : palette) {
        int64_t distance = 0;
        for (int shift = 16; shift >= 0; shift -= 8) {
          const int64_t d = static_cast<int64_t>(colour >> shift & 0xFF) - (candidate >> shift & 0xFF);
          distance += d * d;
        }
        if (distance < bestDistance) bestDistance = distance, best = candidate;
      }
      found = nearest.emplace(colour, best).first;
    }
    rgb[i] = static_cast<uint8_t>(found->second >> 16);
    rgb[i + 1] = static_cast<uint8_t>(found->second >> 8);
    rgb[i + 2] = static_cast<uint8_t>(found->second);
  }
}

// A photo many times the box is first averaged over blocks of k x k pixels
// in linear light, then scaled by the same filter as any other picture: the
// filter reads a ninth of the pixels or fewer, and the blocks stay a quarter
// of a shown pixel or less, too small to be seen.
constexpr int kBlocksPerShownPixel = 4;

bool scaleDown(const uint8_t* rgb, int w, int h, uint8_t* out, int outWidth, int outHeight) {
  const int k = std::min(w / outWidth, h / outHeight) / kBlocksPerShownPixel;
  if (k < 2) {
    return stbir_resize_uint8_srgb(rgb, w, h, 0, out, outWidth, outHeight, 0, 3, STBIR_ALPHA_CHANNEL_NONE, 0);
  }
  // Blocks at the right and bottom edges may be cut: each is the mean of what it holds.
  const int blocksWide = (w + k - 1) / k, blocksHigh = (h + k - 1) / k;
  const size_t rowFloats = static_cast<size_t>(blocksWide) * 3;
  std::vector<float> blocks(rowFloats * blocksHigh);
  for (int by = 0; by < blocksHigh; ++by) {
    float* sum = &blocks[rowFloats * by];
    const int y0 = by * k, y1 = std::min(h, y0 + k);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* row = rgb + static_cast<size_t>(y) * w * 3;
      for (int bx = 0; bx < blocksWide; ++bx) {
        const int x1 = std::min(w, (bx + 1) * k);
        float r = 0, g = 0, b = 0;
        for (int x = bx * k; x < x1; ++x) {
          r += stbir__srgb_uchar_to_linear_float[row[x * 3]];
          g += stbir__srgb_uchar_to_linear_float[row[x * 3 + 1]];
          b += stbir__srgb_uchar_to_linear_float[row[x * 3 + 2]];
        }
        sum[bx * 3] += r, sum[bx * 3 + 1] += g, sum[bx * 3 + 2] += b;
      }
    }
    for (int bx = 0; bx < blocksWide; ++bx) {
      const float count = static_cast<float>((std::min(w, (bx + 1) * k) - bx * k) * (y1 - y0));
      for (int c = 0; c < 3; ++c) sum[bx * 3 + c] /= count;
    }
  }
  std::vector<float> scaled(static_cast<size_t>(outWidth) * outHeight * 3);
  // The cut blocks reach past the picture: the region read ends where it does.
  const float s1 = static_cast<float>(w) / (static_cast<float>(blocksWide) * k);
  const float t1 = static_cast<float>(h) / (static_cast<float>(blocksHigh) * k);
  if (!stbir_resize_region(blocks.data(), blocksWide, blocksHigh, 0, scaled.data(), outWidth, outHeight, 0,
                           STBIR_TYPE_FLOAT, 3, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                           STBIR_FILTER_DEFAULT, STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr, 0, 0, s1, t1))
    return false;
  for (size_t i = 0; i < scaled.size(); ++i)
    out[i] = stbir__linear_to_srgb_uchar(std::min(1.0f, std::max(0.0f, scaled[i])));
  return true;
}

// A baseline JPEG of RGB pixels at the fitting's quality.
bool jpegOfPixels(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& out, std::string& error) {
  const auto append = [](void* context, void* data, int size) {
    auto* target = static_cast<std::vector<uint8_t>*>(context);
    const auto* from = static_cast<const uint8_t*>(data);
    target->insert(target->end(), from, from + size);
  };
  out.clear();
  if (stbi_write_jpg_to_func(append, &out, width, height, 3, rgb, kJpegQuality)) return true;
  error = message(MessageId::FittedJpegFailed);
  return false;
}

}  // namespace

void shownPictureSize(int width, int height, int& shownWidth, int& shownHeight) {
  const FitSize fit = fitSize(width, height, kPictureBox, kPictureBox);
  shownWidth = fit.width;
  shownHeight = fit.height;
}

std::vector<uint8_t> bmpOfPixels(const uint8_t* rgb, int width, int height, bool allowPalette) {
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::map<uint32_t, uint8_t> palette;
  for (size_t i = 0; allowPalette && i < count && palette.size() <= 256; ++i) {
    const uint8_t* p = rgb + i * 3;
    palette.emplace(static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2], 0);
  }
  std::vector<uint8_t> b;
  if (allowPalette && palette.size() <= 256) {
    uint8_t index = 0;
    for (auto& entry : palette) entry.second = index++;
    const uint32_t rowSize = (static_cast<uint32_t>(width) + 3) & ~3u;
    bmpHeaders(b, width, height, 8, static_cast<uint32_t>(palette.size()), rowSize * static_cast<uint32_t>(height));
    for (const auto& entry : palette) {
      b.push_back(static_cast<uint8_t>(entry.first));        // blue
      b.push_back(static_cast<uint8_t>(entry.first >> 8));   // green
      b.push_back(static_cast<uint8_t>(entry.first >> 16));  // red
      b.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
      const uint8_t* row = rgb + static_cast<size_t>(y) * width * 3;
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = row + x * 3;
        b.push_back(palette[static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]]);
      }
      for (uint32_t pad = static_cast<uint32_t>(width); pad < rowSize; ++pad) b.push_back(0);
    }
    return b;
  }
  const uint32_t rowSize = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  bmpHeaders(b, width, height, 24, 0, rowSize * static_cast<uint32_t>(height));
  for (int y = height - 1; y >= 0; --y) {
    const uint8_t* row = rgb + static_cast<size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = row + x * 3;
      b.push_back(p[2]);
      b.push_back(p[1]);
      b.push_back(p[0]);
    }
    for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < rowSize; ++pad) b.push_back(0);
  }
  return b;
}

bool fitPicture(const std::vector<uint8_t>& bytes, MediaType type, const uint8_t background[3],
                std::vector<uint8_t>& out, PictureFit& fit, std::string& error, bool* decoded) {
  fit = PictureFit{};
  if (decoded) *decoded = false;
  int w = 0, h = 0, channels = 0;
  const int length = static_cast<int>(std::min<size_t>(bytes.size(), 0x7FFFFFFF));
  if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
    // What stb_image cannot read, Windows' own decoder may still show: kept
    // as it is (check says whether it decodes); a PNG has to be converted.
    if (type != MediaType::Png) return true;
    error = message(MessageId::PictureDamagedOrUnsupported, {{"reason", stbi_failure_reason()}});
    return false;
  }
  if (!pictureWithinBudget(bytes, error)) return false;
  // A phone's portrait photo is stored sideways with an EXIF orientation
  // that neither player reads: its pixels are turned here.
  const int orientation = type == MediaType::Jpeg ? jpegOrientation(bytes.data(), bytes.size()) : kUprightOrientation;
  if (orientationSwapsSides(orientation)) std::swap(w, h);
  fit.fromWidth = fit.toWidth = w;
  fit.fromHeight = fit.toHeight = h;
  int shownWidth = 0, shownHeight = 0;
  shownPictureSize(w, h, shownWidth, shownHeight);
  // Smaller pictures are scaled up by the player; a strip that fits to
  // nothing shows nothing either way.
  const bool larger = (w > kPictureBox || h > kPictureBox) && shownWidth > 0 && shownHeight > 0;
  // A PNG is always converted, since the player reads no PNG.
  if (!larger && type != MediaType::Png && orientation == kUprightOrientation) return true;

  // A JPEG has no transparent parts: its RGBA (which stb_image converts with
  // SIMD, RGB without) is packed into RGB in place, sparing a photo's copy.
  const bool opaque = type == MediaType::Jpeg;
  int storedWidth = 0, storedHeight = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_memory(bytes.data(), length, &storedWidth,
                                                                         &storedHeight, &channels, 4),
                                                   stbi_image_free);
  if (!pixels && type != MediaType::Png) return true;
  if (!pixels) {
    error = message(MessageId::PictureDamagedOrUnsupported, {{"reason", stbi_failure_reason()}});
    return false;
  }
  if (decoded) *decoded = true;
  // rgb points at the decoded pixels, or at converted once they are converted.
  const uint8_t* rgb = pixels.get();
  std::vector<uint8_t> converted;
  if (opaque) {
    packRgbaToRgb(pixels.get(), static_cast<size_t>(storedWidth) * storedHeight);
  } else {
    converted = overBackground(pixels.get(), static_cast<size_t>(storedWidth) * storedHeight, background);
    pixels.reset();
    rgb = converted.data();
  }
  if (orientation != kUprightOrientation) {
    converted = orientPixels(rgb, storedWidth, storedHeight, 3, orientation, w, h);
    pixels.reset();
    rgb = converted.data();
  }
  fit.turned = orientation != kUprightOrientation;
  // A drawing of 256 colours or fewer keeps them in an 8-bit BMP; a
  // photograph, or any JPEG, is stored as a JPEG.
  const std::vector<uint32_t> palette = opaque ? std::vector<uint32_t>{} : paletteOf(rgb, static_cast<size_t>(w) * h);
  const bool drawing = !opaque && palette.size() <= kPaletteColours;
  const int outWidth = larger ? shownWidth : w, outHeight = larger ? shownHeight : h;
  std::vector<uint8_t> scaled;
  if (larger) {
    scaled.resize(static_cast<size_t>(shownWidth) * shownHeight * 3);
    if (!scaleDown(rgb, w, h, scaled.data(), shownWidth, shownHeight)) {
      error = message(MessageId::PictureNotScaled);
      return false;
    }
    if (drawing) keepToPalette(scaled, palette);
    // The photo's pixels go before its JPEG is written.
    pixels.reset();
    std::vector<uint8_t>().swap(converted);
  }
  const uint8_t* shown = larger ? scaled.data() : rgb;
  if (drawing) {
    out = bmpOfPixels(shown, outWidth, outHeight);
  } else if (!jpegOfPixels(shown, outWidth, outHeight, out, error)) {
    return false;
  }
  // The player shows the file given at the same size: a fitted picture is
  // never stored larger than it.
  if (type != MediaType::Png && !fit.turned && out.size() >= bytes.size()) {
    out.clear();
    return true;
  }
  fit.fitted = larger;
  fit.toWidth = outWidth;
  fit.toHeight = outHeight;
  return true;
}

bool pngToBmp(const std::vector<uint8_t>& png, const uint8_t background[3], std::vector<uint8_t>& bmp,
              std::string& error) {
  std::string warning;
  if (!checkPicture(png, MediaType::Png, PictureDepth::Structure, error, warning)) return false;
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
  if (!pixels) {
    error = message(MessageId::PngDamaged, {{"reason", stbi_failure_reason()}});
    return false;
  }
  const std::vector<uint8_t> rgb = overBackground(pixels, static_cast<size_t>(w) * h, background);
  stbi_image_free(pixels);
  bmp = bmpOfPixels(rgb.data(), w, h, false);
  return true;
}
