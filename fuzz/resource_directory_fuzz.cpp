// Fuzzes the bounded resource directory walk: the input's first 8 bytes are
// the directory's RVA and size, the rest the mapped image. Whatever it finds
// must lie inside the image, and the walk must never read outside it (the
// sanitizers see to that).
#include "core/resource_directory.h"

#include <cstdlib>
#include <cstring>

namespace {

uint32_t le32(const uint8_t* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  // A copy of exactly the image's length, so that any read past it is caught.
  const size_t imageSize = size - 8;
  uint8_t* image = static_cast<uint8_t*>(std::malloc(imageSize ? imageSize : 1));
  if (imageSize) std::memcpy(image, data + 8, imageSize);
  const ResourceImage view = {image, imageSize, le32(data), le32(data + 4)};
  const struct {
    const char* type;
    uint32_t id;
  } lookups[] = {{"PATCH", 104}, {"patch", 105}, {"IMG", 401}, {"IMG", 10401}};
  for (const auto& lookup : lookups) {
    const ResourceLocation found = findImageResource(view, lookup.type, lookup.id);
    if (found.lookup == ResourceLookup::Found &&
        (found.dataRva > imageSize || found.dataSize > imageSize - found.dataRva))
      std::abort();
  }
  imageNamesResourceType(view, "PATCH");
  std::free(image);
  return 0;
}
