// Fuzzes the picture header and structure checks: never a read past the
// bytes, and what the walk accepts the header check accepts with the same size.
#include <cstdlib>

#include "core/picture_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PictureHeader header, walked;
  const PictureCheck first = readPictureHeader(data, size, header);
  const PictureCheck whole = walkPictureToEnd(data, size, walked);
  if ((first != PictureCheck::Ok) != (header.problem != nullptr)) std::abort();
  if (first == PictureCheck::Ok &&
      (header.width < 1 || header.height < 1 || header.width > kMaxPictureSide || header.height > kMaxPictureSide))
    std::abort();
  if ((whole == PictureCheck::Ok || whole == PictureCheck::NoEndMarker) &&
      (first != PictureCheck::Ok || walked.width != header.width || walked.height != header.height ||
       walked.format != header.format))
    std::abort();
  return 0;
}
