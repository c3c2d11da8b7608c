// Pictures larger than the player's 260 x 260 box, fitted at build into the
// exact size the player would show them at, so that the exe carries no
// pixels nobody sees and the board's layout does not move.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "build/media.h"
#include "core/quiz_contract.h"

struct PictureFit {
  bool fitted = false;
  int fromWidth = 0, fromHeight = 0;
  int toWidth = 0, toHeight = 0;
  bool turned = false;  // stored pixels turned upright by their EXIF orientation
};

// The size the player shows a picture of this size at.
void shownPictureSize(int width, int height, int& shownWidth, int& shownHeight);
// Fits bytes (JPEG, GIF, BMP or PNG) when they are larger than the box, and
// converts a PNG, into the smallest form the player reads: a JPEG stays a
// JPEG (quality 90), a drawing of 256 colours or fewer becomes an 8-bit BMP
// of its own colours, a photograph a JPEG; transparent parts are laid over
// the quiz's background. A fitted picture that would be no smaller than the
// file given is left as given, since the player shows both at one size. A JPEG with an EXIF orientation is turned
// upright. Pictures that fit already are left alone (fit.fitted false), so fitting a fitted picture changes nothing.
// False with a reason when the picture cannot be decoded. decoded, when given, tells whether every pixel was decoded on
// the way (so that a check need not decode them again).
bool fitPicture(const std::vector<uint8_t>& bytes, MediaType type, const uint8_t background[3],
                std::vector<uint8_t>& out, PictureFit& fit, std::string& error, bool* decoded = nullptr);
// A BMP of RGB pixels, top row first: 8-bit with a palette when at most 256
// colours occur and palette allows it, else 24-bit.
std::vector<uint8_t> bmpOfPixels(const uint8_t* rgb, int width, int height, bool palette = true);
// A 24-bit BMP of a PNG as given (for --keep-pictures), transparent parts laid
// over the given colour.
bool pngToBmp(const std::vector<uint8_t>& png, const uint8_t background[3], std::vector<uint8_t>& bmp,
              std::string& error);
