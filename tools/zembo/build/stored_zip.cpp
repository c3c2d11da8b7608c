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
void putCommon(std::vector<uint8_t>& out, const ZipRecord& record) {
  put16(out, kVersionStored);
  put16(out, isAscii(record.name) ? 0 : kFlagUtf8Name);
  put16(out, 0);  // method: stored
  put16(out, kEpochTime);
  put16(out, kEpochDate);
  put32(out, record.crc);
  put32(out, record.size);  // compressed size
  put32(out, record.size);  // size
  put16(out, static_cast<uint32_t>(record.name.size()));
  put16(out, 0);  // extra field length
}

const uint32_t* crcTable() {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    ready = true;
  }
  return table;
}

// a times b modulo the CRC's polynomial, both in its reflected form.
uint32_t multiplyModulo(uint32_t a, uint32_t b) {
  uint32_t m = 1u << 31, product = 0;
  for (;;) {
    if (a & m) {
      product ^= b;
      if ((a & (m - 1)) == 0) break;
    }
    m >>= 1;
    b = (b & 1) ? (b >> 1) ^ 0xEDB88320u : b >> 1;
  }
  return product;
}

}  // namespace

uint32_t crc32Update(uint32_t crc, const uint8_t* data, size_t size) {
  const uint32_t* table = crcTable();
  crc ^= 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

uint32_t crc32(const uint8_t* data, size_t size) { return crc32Update(0, data, size); }

// first moved past secondSize zero bytes (times x to the 8 secondSize,
// squaring x for each bit of the length), then second added.
uint32_t crc32Combine(uint32_t first, uint32_t second, uint64_t secondSize) {
  uint32_t power = 1u << 30;  // x to the 2^k, from x itself (k = 3 is one byte)
  uint32_t shift = 1u << 31;  // 1
  for (int k = 0; k < 3; ++k) power = multiplyModulo(power, power);
  for (uint64_t n = secondSize; n; n >>= 1) {
    if (n & 1) shift = multiplyModulo(power, shift);
    power = multiplyModulo(power, power);
  }
  return multiplyModulo(shift, first) ^ second;
}

void zipLocalHeader(const ZipRecord& record, std::vector<uint8_t>& out) {
  put32(out, kLocalHeader);
  putCommon(out, record);
  out.insert(out.end(), record.name.begin(), record.name.end());
}

bool zipDirectory(const std::vector<ZipRecord>& records, uint64_t end, std::vector<uint8_t>& out, std::string& error) {
  const size_t from = out.size();
  for (const ZipRecord& record : records) {
    put32(out, kCentralHeader);
    put16(out, kVersionStored);  // made by: MS-DOS attributes, version 1.0
    putCommon(out, record);
    put16(out, 0);  // comment length
    put16(out, 0);  // disk number
    put16(out, 0);  // internal attributes
    put32(out, 0);  // external attributes
    put32(out, record.offset);
    out.insert(out.end(), record.name.begin(), record.name.end());
  }
  const uint64_t centralSize = out.size() - from;
  if (records.size() > kMaxEntries || end + centralSize + 22 > kMaxOffset) {
    error = message(records.size() > kMaxEntries ? MessageId::ZipTooManyFiles : MessageId::ZipTooLarge);
    out.resize(from);
    return false;
  }
  put32(out, kEndOfCentral);
  put16(out, 0);  // this disk
  put16(out, 0);  // disk of the central directory
  put16(out, static_cast<uint32_t>(records.size()));
  put16(out, static_cast<uint32_t>(records.size()));
  put32(out, static_cast<uint32_t>(centralSize));
  put32(out, static_cast<uint32_t>(end));
  put16(out, 0);  // comment length
  return true;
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
  std::vector<ZipRecord> records;
  for (const ZipEntry& entry : entries) {
    if (!isPlainZipName(entry.name)) {
      error = message(MessageId::ZipBadName, {{"name", entry.name}});
      return false;
    }
    if (!names.insert(entry.name).second) {
      error = message(MessageId::ZipNameTwice, {{"name", entry.name}});
      return false;
    }
    if (zip.size() + 30 + entry.name.size() + entry.bytes->size() > kMaxOffset) {
      error = message(MessageId::ZipTooLarge);
      return false;
    }
    records.push_back(ZipRecord{entry.name, crc32(entry.bytes->data(), entry.bytes->size()),
                                static_cast<uint32_t>(entry.bytes->size()), static_cast<uint32_t>(zip.size())});
    zipLocalHeader(records.back(), zip);
    zip.insert(zip.end(), entry.bytes->begin(), entry.bytes->end());
  }
  if (!zipDirectory(records, zip.size(), zip, error)) {
    zip.clear();
    return false;
  }
  return true;
}
