// Media file facts by their magic numbers, picture checks and the PNG to BMP
// conversion (decoding by stb_image, the BMP written here).
#include "build/media.h"

#include <cstring>

#include "core/picture_header.h"
#include "core/quiz_contract.h"
#include "text/messages.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>

#include <cstdlib>

namespace {

// A photo's decoder planes and pixels are tens of megabytes, each touched
// once: here they are asked for in huge pages, which the kernel faults in
// 512 times fewer at a time. In 4 KB pages, a fifth of a build of 255 phone
// photos went to the kernel, its workers waiting on one another's faults.
constexpr size_t kHugePage = size_t(2) << 20;
void* pictureMemory(size_t size) {
  if (size < 2 * kHugePage) return std::malloc(size);
  void* p = std::aligned_alloc(kHugePage, (size + kHugePage - 1) / kHugePage * kHugePage);
  if (p) madvise(p, size, MADV_HUGEPAGE);
  return p;
}

}  // namespace

#define STBI_MALLOC(size) pictureMemory(size)
#define STBI_REALLOC(p, size) std::realloc(p, size)
#define STBI_FREE(p) std::free(p)
#endif

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
// The limits of the header check: larger pictures are no use in 260-pixel
// boxes, and a hostile header must not ask for gigabytes.
#define STBI_MAX_DIMENSIONS 16384
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

bool startsWith(const std::vector<uint8_t>& b, size_t offset, const char* magic) {
  const size_t n = std::strlen(magic);
  return b.size() >= offset + n && std::memcmp(b.data() + offset, magic, n) == 0;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t offset) {
  return b[offset] | (b[offset + 1] << 8) | (b[offset + 2] << 16) | (static_cast<uint32_t>(b[offset + 3]) << 24);
}

static_assert(STBI_MAX_DIMENSIONS == kMaxPictureSide, "stb_image and the header check share one limit");

}  // namespace

MediaFacts identifyMedia(const std::vector<uint8_t>& b) {
  using M = MessageId;
  const auto facts = [](MediaType t, const char* ext, MessageId name) { return MediaFacts{t, ext, message(name)}; };
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return facts(MediaType::Jpeg, "jpg", M::MediaJpeg);
  if (startsWith(b, 0, "GIF87a") || startsWith(b, 0, "GIF89a")) return facts(MediaType::Gif, "gif", M::MediaGif);
  if (startsWith(b, 0, "BM") && b.size() >= 26) return facts(MediaType::Bmp, "bmp", M::MediaBmp);
  if (startsWith(b, 0, "\x89PNG\r\n\x1A\n")) return facts(MediaType::Png, "png", M::MediaPng);
  if (startsWith(b, 0, "RIFF") && startsWith(b, 8, "AVI ")) return facts(MediaType::Avi, "avi", M::MediaAvi);
  if (startsWith(b, 0, "RIFF") && startsWith(b, 8, "WAVE")) return facts(MediaType::Wav, "wav", M::MediaWav);
  if (startsWith(b, 0, "ID3") || (b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && (b[1] & 0x06) != 0))
    return facts(MediaType::Mp3, "mp3", M::MediaMp3);
  if (startsWith(b, 0, "RIFF") && startsWith(b, 8, "WEBP")) return facts(MediaType::Other, "webp", M::MediaWebp);
  if (startsWith(b, 4, "ftyp")) return facts(MediaType::Other, "mp4", M::MediaMp4);
  if (startsWith(b, 0, "OggS")) return facts(MediaType::Other, "ogg", M::MediaOgg);
  if (startsWith(b, 0, "fLaC")) return facts(MediaType::Other, "flac", M::MediaFlac);
  if (startsWith(b, 0, "\x1A\x45\xDF\xA3")) return facts(MediaType::Other, "mkv", M::MediaMkv);
  if (startsWith(b, 0, "II*")) return facts(MediaType::Other, "tif", M::MediaTif);
  if (startsWith(b, 0, "<svg") || startsWith(b, 0, "<?xml")) return facts(MediaType::Other, "svg", M::MediaSvg);
  if (b.empty()) return facts(MediaType::Unknown, "bin", M::MediaEmpty);
  return facts(MediaType::Unknown, "bin", M::MediaUnknown);
}

namespace {

std::string tooLarge(int64_t w, int64_t h) {
  return message(MessageId::PictureVast, {{"width", w}, {"height", h}, {"box", kPictureBox}});
}

bool withinBudget(int64_t w, int64_t h, std::string& error) {
  if (w * h <= kMaxDecodedPixels) return true;
  error = message(MessageId::PictureBeyondBudget, {{"fault", tooLarge(w, h)}, {"max", kMaxDecodedPixels / 1000000}});
  return false;
}

// Whether stb_image decodes every pixel of b.
bool decodes(const std::vector<uint8_t>& b) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(b.data(), static_cast<int>(b.size()), &w, &h, &channels, 0);
  stbi_image_free(pixels);
  return pixels != nullptr;
}

// Every pixel stb_image decodes from b with tail appended; empty when it fails.
std::vector<uint8_t> decodedPixels(const std::vector<uint8_t>& b, const std::vector<uint8_t>& tail) {
  std::vector<uint8_t> whole(b);
  whole.insert(whole.end(), tail.begin(), tail.end());
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(whole.data(), static_cast<int>(whole.size()), &w, &h, &channels, 4);
  std::vector<uint8_t> out;
  if (pixels) out.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
  stbi_image_free(pixels);
  return out;
}

// A JPEG whose scan data runs to the end of the file either lacks only its
// end marker or was cut inside its scan. Bytes added before the marker change
// no pixel of a whole scan, which ends before them, but feed a cut one.
bool lacksOnlyTheEndMarker(const std::vector<uint8_t>& b) {
  const std::vector<uint8_t> ended = decodedPixels(b, {0xFF, 0xD9});
  if (ended.empty()) return false;
  std::vector<uint8_t> padded(512, 0x55);
  padded.push_back(0xFF);
  padded.push_back(0xD9);
  return decodedPixels(b, padded) == ended;
}

}  // namespace

bool checkPicture(const std::vector<uint8_t>& b, MediaType type, PictureDepth depth, std::string& error,
                  std::string& warning, bool* pixelsLeft) {
  warning.clear();
  if (pixelsLeft) *pixelsLeft = false;
  if (b.size() > static_cast<size_t>(INT32_MAX) - 1024) {
    error = message(MessageId::TooLarge);
    return false;
  }
  if (type == MediaType::Png) {
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(b.data(), static_cast<int>(b.size()), &w, &h, &channels)) {
      error = message(MessageId::PictureDamagedOrUnsupported, {{"reason", stbi_failure_reason()}});
      return false;
    }
    if (static_cast<int64_t>(w) * h > kMaxPicturePixels) {
      error = tooLarge(w, h);
      return false;
    }
    // It is decoded whole when it is turned into a BMP.
    return withinBudget(w, h, error);
  }
  PictureHeader header;
  const PictureCheck walked = walkPictureToEnd(b.data(), b.size(), header);
  if (walked == PictureCheck::TooLarge) {
    error = tooLarge(header.width, header.height);
    return false;
  }
  if (walked != PictureCheck::Ok && walked != PictureCheck::NoEndMarker) {
    error = message(MessageId::PictureDamaged, {{"reason", header.problem}});
    return false;
  }
  if (!withinBudget(header.width, header.height, error)) return false;
  if (depth == PictureDepth::Structure) {
    if (walked == PictureCheck::NoEndMarker) warning = message(MessageId::JpegNoEndMaybeCut);
    return true;
  }
  if (walked == PictureCheck::NoEndMarker) {
    if (!lacksOnlyTheEndMarker(b)) {
      error = message(MessageId::JpegCut);
      return false;
    }
    warning = message(MessageId::JpegNoEnd);
    return true;
  }
  if (!pixelsLeft) return picturePixelsDecode(b, type, error);
  *pixelsLeft = true;
  return true;
}

bool picturePixelsDecode(const std::vector<uint8_t>& b, MediaType type, std::string& error) {
  // stb_image is built without BMP: a BMP's size checks are its whole check.
  if (type == MediaType::Bmp || decodes(b)) return true;
  error = message(MessageId::PictureNotDecoding, {{"reason", stbi_failure_reason()}});
  return false;
}

bool pictureSize(const std::vector<uint8_t>& b, int& width, int& height) {
  int channels = 0;
  return b.size() <= 0x7FFFFFFF &&
         stbi_info_from_memory(b.data(), static_cast<int>(b.size()), &width, &height, &channels);
}

namespace {

// Walks the chunks of a RIFF list body [begin, end) looking for the first
// video stream's format; depth bounds the nesting of hostile files.
bool findVideoFormat(const std::vector<uint8_t>& b, size_t begin, size_t end, int depth, bool& inVideo,
                     std::string& codec) {
  if (depth > 4) return false;
  size_t at = begin;
  while (at + 8 <= end) {
    const std::string id(reinterpret_cast<const char*>(&b[at]), 4);
    const uint32_t size = le32(b, at + 4);
    const size_t body = at + 8;
    if (size > end - body) return false;
    if (id == "LIST" && size >= 4) {
      const std::string kind(reinterpret_cast<const char*>(&b[body]), 4);
      if (kind == "movi") return false;  // the frames: every header is before them
      if (kind == "strl") inVideo = false;
      if (findVideoFormat(b, body + 4, body + size, depth + 1, inVideo, codec)) return true;
    } else if (id == "strh" && size >= 8) {
      inVideo = std::memcmp(&b[body], "vids", 4) == 0;
    } else if (id == "strf" && inVideo && size >= 20) {
      const uint32_t compression = le32(b, body + 16);
      if (compression == 0) {
        codec = "RGB";
      } else {
        codec.assign(reinterpret_cast<const char*>(&b[body + 16]), 4);
      }
      return true;
    }
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return false;
}

}  // namespace

std::string aviVideoCodec(const std::vector<uint8_t>& avi) {
  std::string codec;
  bool inVideo = false;
  if (avi.size() < 12 || !startsWith(avi, 0, "RIFF") || !startsWith(avi, 8, "AVI ")) return codec;
  findVideoFormat(avi, 12, avi.size(), 0, inVideo, codec);
  return codec;
}

bool aviCodecPlays(const std::string& codec) {
  // Wine decodes AVI video through GStreamer's good plugins: Motion JPEG and
  // raw frames. Other codecs (Cinepak, MS Video 1, MPEG-4) crash its control.
  for (const char* ok : {"MJPG", "mjpg", "RGB", "DIB "}) {
    if (codec == ok) return true;
  }
  return false;
}

bool isWebVideo(const std::vector<uint8_t>& bytes) {
  return startsWith(bytes, 4, "ftyp") || startsWith(bytes, 0, "\x1A\x45\xDF\xA3");
}

bool pictureWithinBudget(const std::vector<uint8_t>& bytes, std::string& error) {
  int width = 0, height = 0;
  return !pictureSize(bytes, width, height) || withinBudget(width, height, error);
}
