// The EXIF orientation of a JPEG (how a camera says its stored pixels are to
// be turned to look as it showed them), and pixels turned that way. The
// player and the page show a JPEG's stored pixels as they are, so the build
// turns them. The JPEG's bytes are hostile: every length and offset is
// checked against the segment that holds it, and only the first IFD is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Orientations run from 1 (as stored) to 8; 5 to 8 swap width and height.
constexpr int kUprightOrientation = 1;

// The orientation of a JPEG's EXIF block: 1 when it has none, or none that
// can be read, or a value outside 1..8.
int jpegOrientation(const uint8_t* bytes, size_t size);
// Whether an orientation swaps width and height.
bool orientationSwapsSides(int orientation);
// Pixels of width x height, channels bytes each, top row first, turned as
// orientation says, with the turned width and height.
std::vector<uint8_t> orientPixels(const uint8_t* pixels, int width, int height, int channels, int orientation,
                                  int& turnedWidth, int& turnedHeight);
