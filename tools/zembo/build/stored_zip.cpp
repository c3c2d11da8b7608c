// The stored-zip writer; the layout is that of PKWARE's APPNOTE: local file
// header, data, then the central directory and its end record.
#include "build/stored_zip.h"

#include <limits>
#include <set>

#include "text/little_endian.h"
#include "text/messages.h"

namespace {

// Signatures are written low byte first, so 0x04034b50 appears in the file as 50 4B 03 04, which
// begins with "PK".
constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndOfCentral = 0x06054b50;
constexpr uint16_t kVersionStored = 10;  // 1.0: stored entries, no more is needed to read them
// Bit 11 of the flags tells a reader that the name is UTF-8; putCommon sets it only for names with
// a byte beyond ASCII.
constexpr uint16_t kFlagUtf8Name = 1 << 11;
// Years since 1980 start at bit 9, the month at bit 5 and the day at bit 0, which gives 33 here.
// With a fixed date and time, the same entries always give the same zip.
constexpr uint16_t kEpochDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01 in MS-DOS form
constexpr uint16_t kEpochTime = 0;
// Sizes and offsets have 32-bit fields and the entry counts 16-bit ones. storedZip refuses what
// does not fit, as it writes no ZIP64 records.
constexpr uint64_t kMaxOffset = std::numeric_limits<uint32_t>::max();
constexpr size_t kMaxEntries = std::numeric_limits<uint16_t>::max();

bool isAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// The fields a local header and its central record share, from "version needed" on.
void putCommon(std::vector<uint8_t>& out, const ZipEntry& entry, uint32_t crc) {
  put16(out, kVersionStored);
  put16(out, isAscii(entry.name) ? 0 : kFlagUtf8Name);
  put16(out, 0);  // method: stored
  put16(out, kEpochTime);
  put16(out, kEpochDate);
  put32(out, crc);
  put32(out, static_cast<uint32_t>(entry.bytes->size()));  // compressed size
  put32(out, static_cast<uint32_t>(entry.bytes->size()));  // size
  put16(out, static_cast<uint32_t>(entry.name.size()));
  put16(out, 0);  // extra field length
}

}  // namespace

uint32_t crc32(const uint8_t* data, size_t size) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      // Eight shifts work out what one byte value does to the checksum, low bit first, so that the
      // loop over the data needs one lookup per byte.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    ready = true;
  }
  // Starting from all ones and inverting at the end is part of the standard CRC-32: "123456789"
  // gives 0xCBF43926, and no data gives 0.
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

bool isPlainZipName(const std::string& name) {
  if (name.empty() || name.size() > std::numeric_limits<uint16_t>::max() || name[0] == '/') return false;
  if (name.find('\\') != std::string::npos || name.find(':') != std::string::npos) return false;
  size_t from = 0;
  // The bound includes name.size() so that a closing slash is noticed: "a/" leaves an empty last
  // part and is refused, as is "a//b".
  while (from <= name.size()) {
    size_t to = name.find('/', from);
    if (to == std::string::npos) to = name.size();
    const std::string part = name.substr(from, to - from);
    if (part.empty() || part == "." || part == "..") return false;
    for (unsigned char c : part)
      if (c < 0x20) return false;
    from = to + 1;
  }
  return true;
}

bool storedZip(const std::vector<ZipEntry>& entries, std::vector<uint8_t>& zip, std::string& error) {
  zip.clear();
  if (entries.size() > kMaxEntries) {
    error = message(MessageId::ZipTooManyFiles);
    return false;
  }
  std::set<std::string> names;
  std::vector<uint32_t> crcs, offsets;
  for (const ZipEntry& entry : entries) {
    if (!isPlainZipName(entry.name)) {
      error = message(MessageId::ZipBadName, {{"name", entry.name}});
      return false;
    }
    if (!names.insert(entry.name).second) {
      error = message(MessageId::ZipNameTwice, {{"name", entry.name}});
      return false;
    }
    // A local header is 30 bytes, 4 of signature and 26 from putCommon, followed by the name and
    // the data. The test comes before the narrowing to 32 bits below.
    if (zip.size() + 30 + entry.name.size() + entry.bytes->size() > kMaxOffset) {
      error = message(MessageId::ZipTooLarge);
      return false;
    }
    const uint32_t crc = crc32(entry.bytes->data(), entry.bytes->size());
    crcs.push_back(crc);
    // The offset is taken before the header is appended. If the first entry is "a.txt" with 10
    // bytes, the second starts at 30 + 5 + 10 = 45.
    offsets.push_back(static_cast<uint32_t>(zip.size()));
    put32(zip, kLocalHeader);
    putCommon(zip, entry, crc);
    zip.insert(zip.end(), entry.name.begin(), entry.name.end());
    zip.insert(zip.end(), entry.bytes->begin(), entry.bytes->end());
  }
  const size_t central = zip.size();
  // The central records follow the order of entries, so crcs[i] and offsets[i] belong to
  // entries[i].
  for (size_t i = 0; i < entries.size(); ++i) {
    put32(zip, kCentralHeader);
    put16(zip, kVersionStored);  // made by: MS-DOS attributes, version 1.0
    putCommon(zip, entries[i], crcs[i]);
    put16(zip, 0);  // comment length
    put16(zip, 0);  // disk number
    put16(zip, 0);  // internal attributes
    put32(zip, 0);  // external attributes
    put32(zip, offsets[i]);
    zip.insert(zip.end(), entries[i].name.begin(), entries[i].name.end());
  }
  // The end record takes 22 bytes, and the directory just written has not been measured yet.
  if (zip.size() + 22 > kMaxOffset) {
    error = message(MessageId::ZipTooLarge);
    zip.clear();
    return false;
  }
  // Measured before the end record is appended, which must not count as part of the directory.
  const uint32_t centralSize = static_cast<uint32_t>(zip.size() - central);
  put32(zip, kEndOfCentral);
  put16(zip, 0);  // this disk
  put16(zip, 0);  // disk of the central directory
  // The count is written twice, for this disk and for the whole archive; with a single disk the
  // two are equal.
  put16(zip, static_cast<uint32_t>(entries.size()));
  put16(zip, static_cast<uint32_t>(entries.size()));
  put32(zip, centralSize);
  put32(zip, static_cast<uint32_t>(central));
  put16(zip, 0);  // comment length
  return true;
}
