/*
 * Converts bytes to Base64 text and back, three bytes to four digits, with = filling up a short
 * last group.
 */
#include "text/base64.h"

namespace {
const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string base64(const uint8_t* data, size_t size) {
  std::string out;
  // Rounds up to whole groups: 4 bytes reserve 8 digits.
  out.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    // Missing bytes count as zero: the single byte 0x4D gives 0x4D0000, so digits 19 and 16, and
    // the text TQ==.
    const uint32_t n = (uint32_t{data[i]} << 16) | (i + 1 < size ? uint32_t{data[i + 1]} << 8 : 0) |
                       (i + 2 < size ? uint32_t{data[i + 2]} : 0);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < size ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < size ? kDigits[n & 63] : '=';
  }
  return out;
}

// Blanks and line breaks are skipped. After a false return, bytes may hold the groups decoded so
// far.
bool fromBase64(const std::string& text, std::vector<uint8_t>& bytes) {
  bytes.clear();
  uint32_t bits = 0;
  int count = 0, padding = 0;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    int value;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    else if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    else if (c >= '0' && c <= '9') value = c - '0' + 52;
    else if (c == '+') value = 62;
    else if (c == '/') value = 63;
    else if (c == '=') value = -1;
    else return false;
    // Padding adds zero bits, so its group still fills 24 bits.
    if (value < 0) {
      ++padding;
      value = 0;
    } else if (padding) {
      return false;  // digits after the padding
    }
    bits = (bits << 6) | static_cast<uint32_t>(value);
    if (++count == 4) {
      // padding is never reset, so nothing but blanks can follow a padded group.
      if (padding > 2) return false;
      bytes.push_back(static_cast<uint8_t>(bits >> 16));
      if (padding < 2) bytes.push_back(static_cast<uint8_t>(bits >> 8));
      if (padding < 1) bytes.push_back(static_cast<uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  // An unfinished group fails; an empty text gives true and no bytes.
  return count == 0;
}
