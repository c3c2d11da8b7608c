// Little-endian fields read from bytes already checked to be there, as the
// picture headers and the PE resource directory store them.
#pragma once

#include <cstdint>

inline uint16_t le16(const uint8_t* b) { return uint16_t(b[0] | b[1] << 8); }
inline uint32_t le32(const uint8_t* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
