// Fuzzes the EXIF orientation reader: never a read past the bytes, always an
// orientation of 1 to 8. The input is read as a whole JPEG and, so that the
// fuzzer reaches the TIFF block at once, as the body of an Exif segment.
#include <cstdlib>
#include <vector>

#include "build/exif_orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int whole = jpegOrientation(data, size);
  if (whole < 1 || whole > 8) std::abort();
  if (size > 0xFFFF - 8) return 0;
  const size_t length = size + 8;  // the length field, "Exif\0\0" and the body
  std::vector<uint8_t> jpeg = {
      0xFF, 0xD8, 0xFF, 0xE1, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 'E', 'x',
      'i',  'f',  0,    0};
  jpeg.insert(jpeg.end(), data, data + size);
  // The segment ends where the heap block does, so a read past the segment
  // is one the sanitizer sees.
  const int inSegment = jpegOrientation(jpeg.data(), jpeg.size());
  if (inSegment < 1 || inSegment > 8) std::abort();
  return 0;
}
