// Reading and replacing the resources of a PE executable, without a linker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/files.h"

struct PeResource {
  std::string type;  // "#3" for a numeric type, else the name in upper case ("PATCH", "IMG")
  std::string name;  // "#104" for a numeric id, else the name in upper case ("A")
  uint16_t language;
  std::vector<uint8_t> data;
};

// The resources of a PE image, in directory order. False, with a one-line
// reason in error, when the bytes are not a PE image or its resources are damaged.
bool readPeResources(const std::vector<uint8_t>& image, std::vector<PeResource>& resources, std::string& error);
// A resource to write whose bytes stay where they are until they are copied
// into the image, once.
struct PeResourceData {
  std::string type;  // as in PeResource
  std::string name;
  uint16_t language;
  const uint8_t* data;
  size_t size;
};

// A copy of image whose resources are exactly `resources`, in any order (names are
// stored in upper case; a type, name and language given twice is refused);
// deterministic. Refuses, with a reason in error, signed images, images with a COFF
// symbol table (strip them) and images with data after their last section.
bool writePeResources(const std::vector<uint8_t>& image, const std::vector<PeResourceData>& resources,
                      std::vector<uint8_t>& out, std::string& error);

// The same image as the pieces of a file (writeFileAtomically): its headers and
// resource tables in head, the resources' bytes and the image's own left where
// they are (so image and those bytes must outlive it), runs of zeros between.
struct PeImagePieces {
  std::vector<uint8_t> head;
  std::vector<FilePiece> pieces;  // in file order, head first
  uint64_t size = 0;              // of the whole file
};
bool writePeResources(const std::vector<uint8_t>& image, const std::vector<PeResourceData>& resources,
                      PeImagePieces& out, std::string& error);
bool writePeResources(const std::vector<uint8_t>& image, const std::vector<PeResource>& resources,
                      std::vector<uint8_t>& out, std::string& error);
