// Texts cross between the tool's UTF-8 (arguments, quiz.toml, output) and the
// quiz's Windows-1252 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Converts UTF-8 to Windows-1252. On failure returns false and sets
// badOffset to the byte offset in utf8 of the first character that is not
// valid UTF-8 or that Windows-1252 cannot hold. The five bytes Windows-1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to U+0081... as Windows
// itself maps them, so any quiz byte survives a round trip.
bool utf8ToCp1252(const std::string& utf8, std::string& out, size_t& badOffset);
// Byte offsets in utf8 of every character that is not valid UTF-8 or that
// Windows-1252 cannot hold, in order.
std::vector<size_t> nonCp1252Offsets(const std::string& utf8);
// A Latin letter followed by a combining grave, acute, circumflex, tilde,
// diaeresis, ring, cedilla or caron, as the one character Windows-1252
// holds for both (NFC, as far as Windows-1252 goes); the rest unchanged.
std::string composeAccents(const std::string& utf8);
std::string cp1252ToUtf8(const std::string& bytes);
// A code point (at most U+10FFFF, no surrogate) appended as UTF-8.
void appendUtf8(std::string& out, uint32_t codePoint);
// The character at offset of a UTF-8 text, for messages: "'€' (U+20AC)".
std::string describeCharacterAt(const std::string& utf8, size_t offset);
// A file name with case and accents set aside ("Été.JPG" -> "ete.jpg"), to
// find the file a maker meant; names outside Windows-1252 lose case only.
std::string foldedName(const std::string& utf8);
// Whether text is valid UTF-8 throughout.
bool isUtf8(const std::string& text);
