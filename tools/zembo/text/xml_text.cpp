/*
 * Escapes text byte by byte; the characters replaced are all ASCII, and bytes from 0x80 up pass
 * unchanged, so UTF-8 letters stay whole.
 */
#include "text/xml_text.h"

std::string xmlEscape(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (unsigned char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += static_cast<char>(c);
    }
  }
  return out;
}
