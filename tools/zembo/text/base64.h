// Base64 (RFC 4648, with '=' padding), for media carried inside a page or a
// Moodle XML file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

std::string base64(const uint8_t* data, size_t size);
inline std::string base64(const std::vector<uint8_t>& bytes) { return base64(bytes.data(), bytes.size()); }
inline std::string base64(const std::string& s) { return base64(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }
// Blanks and line breaks between digits are skipped; false on any other
// character or a length that is not whole.
bool fromBase64(const std::string& text, std::vector<uint8_t>& bytes);
