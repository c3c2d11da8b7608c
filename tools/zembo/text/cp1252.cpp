// Windows-1252 <-> UTF-8: Latin-1 everywhere but 0x80-0x9F, which has a table.
#include "text/cp1252.h"

#include <cstdint>
#include <cstdio>

namespace {

// Code points of the bytes 0x80-0x9F; the undefined five keep their own value.
constexpr uint16_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool toByte(uint32_t cp, char& byte) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    byte = static_cast<char>(cp);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    if (kHighTable[i] == cp) {
      byte = static_cast<char>(0x80 + i);
      return true;
    }
  }
  return false;
}

// Decodes one UTF-8 character at offset; 0 bytes when it is not valid UTF-8
// (overlong forms, surrogates and values past U+10FFFF included).
size_t decodeUtf8(const std::string& s, size_t offset, uint32_t& cp) {
  const auto at = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t b0 = at(offset);
  size_t length;
  uint32_t minimum;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, cp = b0 & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (offset + length > s.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const uint8_t b = at(offset + i);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool utf8ToCp1252(const std::string& utf8, std::string& out, size_t& badOffset) {
  out.clear();
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    uint32_t cp = 0;
    const size_t length = decodeUtf8(utf8, i, cp);
    char byte;
    if (length == 0 || !toByte(cp, byte)) {
      badOffset = i;
      return false;
    }
    out += byte;
    i += length;
  }
  return true;
}

std::vector<size_t> nonCp1252Offsets(const std::string& utf8) {
  std::vector<size_t> offsets;
  size_t i = 0;
  while (i < utf8.size()) {
    uint32_t cp = 0;
    const size_t length = decodeUtf8(utf8, i, cp);
    char byte;
    if (length == 0 || !toByte(cp, byte)) offsets.push_back(i);
    i += length == 0 ? 1 : length;
  }
  return offsets;
}

std::string cp1252ToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const uint8_t b = static_cast<uint8_t>(c);
    appendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighTable[b - 0x80] : b);
  }
  return out;
}

std::string describeCharacterAt(const std::string& utf8, size_t offset) {
  if (offset >= utf8.size()) return "the end of the text";
  uint32_t cp = 0;
  const size_t length = decodeUtf8(utf8, offset, cp);
  char buffer[48];
  if (length == 0) {
    std::snprintf(buffer, sizeof buffer, "the byte 0x%02X, which is not UTF-8",
                  static_cast<unsigned>(static_cast<uint8_t>(utf8[offset])));
    return buffer;
  }
  std::snprintf(buffer, sizeof buffer, " (U+%04X)", static_cast<unsigned>(cp));
  return "'" + utf8.substr(offset, length) + "'" + buffer;
}

bool isUtf8(const std::string& text) {
  uint32_t cp = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t length = decodeUtf8(text, i, cp);
    if (length == 0) return false;
    i += length;
  }
  return true;
}
