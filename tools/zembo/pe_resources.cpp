// Reading and replacing the resources of a PE executable.
#include "pe_resources.h"

bool readPeResources(const std::vector<uint8_t>&, std::vector<PeResource>&, std::string& error) {
  error = "not implemented";
  return false;
}

bool writePeResources(const std::vector<uint8_t>&, const std::vector<PeResource>&, std::vector<uint8_t>&,
                      std::string& error) {
  error = "not implemented";
  return false;
}
