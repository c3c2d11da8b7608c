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
// The CRC-32 of the bytes whose first part has the CRC crc, carried on over data.
uint32_t crc32Update(uint32_t crc, const uint8_t* data, size_t size);
// The CRC-32 of two runs of bytes one after the other, from each one's CRC
// and the second's length: a run is counted without being held.
uint32_t crc32Combine(uint32_t first, uint32_t second, uint64_t secondSize);

// Whether name may stand in an archive that unpacks inside one folder: not
// empty, no leading '/', no '\\', no ':' (a drive), no empty, "." or ".." part.
bool isPlainZipName(const std::string& name);

// An entry as its headers give it.
struct ZipRecord {
  std::string name;
  uint32_t crc;
  uint32_t size;
  uint32_t offset;  // of its local header
};
// The local header that goes before an entry's bytes.
void zipLocalHeader(const ZipRecord& record, std::vector<uint8_t>& out);
// The central directory of records and its end record, for an archive whose
// entries end at offset end; false with a reason when it would pass the
// format's limits.
bool zipDirectory(const std::vector<ZipRecord>& records, uint64_t end, std::vector<uint8_t>& out, std::string& error);

// The archive of entries, in their order; false with a reason when a name is
// not plain or repeated, or the archive would pass the format's limits.
bool storedZip(const std::vector<ZipEntry>& entries, std::vector<uint8_t>& zip, std::string& error);
