// Zip archives as Zembo writes them (a SCORM package): every file stored,
// not compressed, with its CRC-32, a local header before its bytes and the
// central directory at the end. Every time stamp is the zip epoch
// (1980-01-01 00:00), so the same files give the same bytes. No Zip64: an
// archive stays under 4 GiB and 65,535 files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ZipEntry {
  std::string name;                   // UTF-8, '/' between folders, relative
  const std::vector<uint8_t>* bytes;  // not owned; outlives the call
};

// The CRC-32 of zip and PNG (reflected polynomial 0xEDB88320).
uint32_t crc32(const uint8_t* data, size_t size);

// Whether name may stand in an archive that unpacks inside one folder: not
// empty, no leading '/', no '\\', no ':' (a drive), no empty, "." or ".." part.
bool isPlainZipName(const std::string& name);

// The archive of entries, in their order; false with a reason when a name is
// not plain or repeated, or the archive would pass the format's limits.
bool storedZip(const std::vector<ZipEntry>& entries, std::vector<uint8_t>& zip, std::string& error);
