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
  std::string name;               // "JPEG picture", "WebP picture", ... for messages
};

MediaFacts identifyMedia(const std::vector<uint8_t>& bytes);

// Checks that a JPEG, GIF or PNG can be decoded and a BMP's header holds
// together; false with a reason when not. For a JPEG, GIF or PNG the size the
// check read comes back in width and height when they are given.
bool checkPicture(const std::vector<uint8_t>& bytes, MediaType type, std::string& error, int* width = nullptr,
                  int* height = nullptr);
// The width and height a picture's header gives; false when it gives none.
bool pictureSize(const std::vector<uint8_t>& bytes, int& width, int& height);
// A 24-bit BMP of a PNG, transparent parts laid over the given colour.
bool pngToBmp(const std::vector<uint8_t>& png, uint8_t red, uint8_t green, uint8_t blue, std::vector<uint8_t>& bmp,
              std::string& error);

// The compression of an AVI's first video stream as four characters
// ("MJPG", or "RGB" for uncompressed frames); empty when the file holds no
// readable video stream.
std::string aviVideoCodec(const std::vector<uint8_t>& avi);
// Whether a file is an MP4 or WebM video, which browsers play.
bool isWebVideo(const std::vector<uint8_t>& bytes);
// Whether the player's media control, also under Wine, plays that codec.
bool aviCodecPlays(const std::string& codec);
