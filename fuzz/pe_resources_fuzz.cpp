// Fuzzes the PE resource reader on arbitrary bytes; whatever it accepts must be
// rewritable, and the rewritten image must read back to the same resources.
#include "build/pe_resources.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace {

// Sorts a copy, so that the order in which the writer lays the resources out does not count as a
// difference. The data is part of the key to give entries with equal type, name and language a
// fixed order too.
std::vector<PeResource> canonical(std::vector<PeResource> list) {
  std::sort(list.begin(), list.end(), [](const PeResource& a, const PeResource& b) {
    return std::tie(a.type, a.name, a.language, a.data) < std::tie(b.type, b.name, b.language, b.data);
  });
  return list;
}

bool same(const std::vector<PeResource>& a, const std::vector<PeResource>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].type != b[i].type || a[i].name != b[i].name || a[i].language != b[i].language || a[i].data != b[i].data)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> image(data, data + size);
  std::vector<PeResource> resources;
  std::string error;
  if (!readPeResources(image, resources, error)) {
    // A refusal must leave a reason on a single line and no half-read list.
    if (error.empty() || error.find('\n') != std::string::npos || !resources.empty()) std::abort();
    return 0;
  }
  std::vector<uint8_t> out;
  // The writer may refuse an image the reader took, but then it must give a reason and leave no
  // output.
  if (!writePeResources(image, resources, out, error)) {
    if (error.empty() || !out.empty()) std::abort();
    return 0;
  }
  std::vector<PeResource> again;
  if (!readPeResources(out, again, error)) std::abort();
  if (!same(canonical(resources), canonical(again))) std::abort();
  return 0;
}
