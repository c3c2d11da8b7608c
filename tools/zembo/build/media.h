// The media files of a quiz: what their bytes are, and PNG pictures turned
// into BMP, since the player's picture loader reads JPEG, GIF and BMP only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class MediaType { Unknown, Jpeg, Gif, Bmp, Png, Mp3, Avi, Wav, Other };

struct MediaFacts {
  MediaType type = MediaType::Unknown;
  const char* extension = "bin";  // for files written by dump
  std::string name;               // "a JPEG picture", "an MP3 sound", ... in the tool's language
};

MediaFacts identifyMedia(const std::vector<uint8_t>& bytes);

// How far checkPicture goes: Structure walks a JPEG's markers, a GIF's
// blocks and a BMP's sizes to the end of the file (fast, for every build);
// Decode also decodes every pixel (for check).
enum class PictureDepth { Structure, Decode };

// Whether the player can show a JPEG, GIF, BMP or PNG: false with a reason
// when not. warning is set, and the result true, for a fault the player
// still shows through (a JPEG without its end marker). With pixelsLeft given,
// Decode leaves its last full decode to a caller that decodes the picture
// anyway (to fit it): *pixelsLeft tells whether picturePixelsDecode is still owed.
bool checkPicture(const std::vector<uint8_t>& bytes, MediaType type, PictureDepth depth, std::string& error,
                  std::string& warning, bool* pixelsLeft = nullptr);
// Whether every pixel of a JPEG or GIF decodes (a BMP's sizes are its whole
// check): false with a reason when not.
bool picturePixelsDecode(const std::vector<uint8_t>& bytes, MediaType type, std::string& error);
// The width and height a picture's header gives; false when it gives none.
bool pictureSize(const std::vector<uint8_t>& bytes, int& width, int& height);
// What one picture may cost to decode, in pixels: more than any real photo
// holds, so that a small file whose header declares a vast size is refused
// from its header rather than decoded into gigabytes.
constexpr int64_t kMaxDecodedPixels = 50'000'000;
// False, with a reason, when the picture's header declares more pixels than
// kMaxDecodedPixels. Nothing is decoded; a header that gives no size passes.
bool pictureWithinBudget(const std::vector<uint8_t>& bytes, std::string& error);

// The compression of an AVI's first video stream as four characters
// ("MJPG", or "RGB" for uncompressed frames); empty when the file holds no
// readable video stream.
std::string aviVideoCodec(const std::vector<uint8_t>& avi);
// Whether a file is an MP4 or WebM video, which browsers play.
bool isWebVideo(const std::vector<uint8_t>& bytes);
// Whether the player's media control, also under Wine, plays that codec.
bool aviCodecPlays(const std::string& codec);
