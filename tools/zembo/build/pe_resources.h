// Reading and replacing the resources of a PE executable, without a linker.
#pragma once

#include <cstdint>
#include <memory>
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
  bool comesLater = false;  // its bytes are given later, to PeResourceWriter::add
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

// The same image written to a sink while its resources' bytes come, so that
// they need not all be held at once. Every resource is named in begin, with
// its bytes or marked comesLater; each one's bytes go out as soon as those of
// every resource before it in the section have, and bytes given before their
// turn are copied and held until it comes. The file is writePeResources' own.
class PeResourceWriter {
 public:
  PeResourceWriter();
  ~PeResourceWriter();
  PeResourceWriter(const PeResourceWriter&) = delete;
  PeResourceWriter& operator=(const PeResourceWriter&) = delete;
  // image, and the bytes resources point to, must outlive the writer.
  bool begin(const std::vector<uint8_t>& image, const std::vector<PeResourceData>& resources, ByteSink& sink,
             std::string& error);
  // The bytes of resources[index], marked comesLater; they may go once add returns.
  bool add(size_t index, const uint8_t* data, size_t size, std::string& error);
  // Once every resource has its bytes: the image's end, then its headers and
  // tables over the zeros that held their place.
  bool finish(std::string& error);
  uint64_t size() const;  // of the file so far

 private:
  struct State;
  std::unique_ptr<State> state_;
};
