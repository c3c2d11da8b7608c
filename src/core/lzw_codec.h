// The state of one LZW run and the pieces the decoder (lzw.cpp) and the
// encoder (lzw_encode.cpp) share. Two files, so that a program that only
// decodes (the player) links no encoder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/lzw.h"

namespace lzw {

constexpr uint32_t kEndCode = 256;
constexpr uint32_t kWidenCode = 257;
constexpr uint32_t kResetCode = 258;
constexpr uint32_t kFirstFreeCode = 259;
constexpr uint32_t kDictionarySize = 4096;
constexpr uint32_t kStartWidth = 9;
constexpr uint32_t kMaxWidth = 32;
// No string an encoder builds from 65535 bytes comes near 4096 bytes (a
// string of length L needs L(L-1)/2 bytes before it), so a longer one can only
// come from a foreign stream.
constexpr uint32_t kMaxStringLength = 4096;
// Open-addressing table of the encoder: a power of two over twice the 3837
// strings a dictionary holds between resets, so that probes stay short.
constexpr uint32_t kHashSlots = 8192;
// The prefix code of the string stored again right after a reset: it starts
// with the string that was current before the reset, which has no code in
// the new dictionary (unless it is one byte). 256 is never a string's code.
constexpr uint32_t kNoPrefix = 256;

// A dictionary string. Every string is a run of bytes already in place, so
// none is copied into a block of its own: in the decoded output (decoder) or
// in the input (encoder). Only codes 259..4095 use their entry.
struct Entry {
  uint32_t start;  // offset in the output (decoder) or the input (encoder)
  uint32_t length;
};

// One encode or decode run; releaseCodec frees all of it, whatever the result.
struct LzwCodec {
  Entry* dictionary;      // kDictionarySize entries, by code
  uint32_t nextFreeCode;  // 259 after start and after each reset
  uint32_t width;         // bits of the next code, 9 after start and each reset
  // Encoder only: the dictionary looked up by the content of a string. A
  // string sits at the first free slot from the one its hash names, so that
  // probing from there finds any stored string. A slot holds, from the top,
  // the code of the string less its last byte (12 bits, or kNoPrefix), that
  // last byte, and the string's code (12 bits); 0 when empty, as no string
  // has code 0. Each string is stored at most once between resets, so equal
  // prefix codes and last bytes mean equal strings and no byte is compared,
  // except for the string under kNoPrefix. Emptied at each reset.
  uint32_t* slots;  // kHashSlots
  const uint8_t* input;
  uint32_t inputLength;   // at most kLzwMaxInput
  uint32_t readPosition;  // encoder: bytes read; decoder: see bitPosition
  uint64_t bitPosition;   // decoder: bits of the input read so far
  // Encoder: bits not yet written, the oldest at the top of the low
  // pendingBits bits of pendingCode (fewer than 8 between codes).
  uint64_t pendingCode;
  uint32_t pendingBits;
  uint8_t* output;
  uint32_t outputLength;    // decoder: bytes handed back so far (the current
                            // string may already sit after them)
  uint32_t outputCapacity;  // decoder: buffer size; encoder: most stream bytes
};

// Every codec buffer comes from here (the test seam of setLzwAllocatorForTest).
void* allocate(size_t size);
// The figures that outlive a run.
struct Figures {
  int32_t inputSize;
  int32_t inputConsumed;
  int32_t lastInputSize;
  int32_t lastOutputSize;
};
extern Figures figures;
// Clears the handed-back values and starts the figures of a run; false when
// the input is over the 16-bit limit.
bool startRun(int32_t count, uint8_t** output, int32_t* reportedLength);
// The output buffer, or the "cannot allocate" message and null.
uint8_t* allocateOutput(uint32_t capacity);
void releaseCodec(LzwCodec& c);

}  // namespace lzw
