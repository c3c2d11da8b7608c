// The LZW codec of the stored quiz blocks: a 9-bit start width that grows
// only through explicit widen codes, a reset code at 4096 entries, and an
// end code; codes packed most significant bit first with no gaps. This file
// holds the decoder and what both directions share; lzw_encode.cpp the encoder.
#include "core/lzw.h"

#include <cstdlib>
#include <cstring>

#include "core/lzw_codec.h"
#include "core/message_seam.h"

namespace lzw {

namespace {
LzwAllocator allocator = nullptr;
}  // namespace

Figures figures = {0, 0, 0, 0};

void* allocate(size_t size) { return allocator ? allocator(size) : std::malloc(size); }

bool startRun(int32_t count, uint8_t** output, int32_t* reportedLength) {
  *output = nullptr;
  *reportedLength = 0;
  figures.inputSize = count;
  figures.inputConsumed = 0;
  return count <= kLzwMaxInput;
}

uint8_t* allocateOutput(uint32_t capacity) {
  uint8_t* output = static_cast<uint8_t*>(allocate(capacity));
  if (!output) showMessage("Impossible d'allouer la memoire", "information");
  return output;
}

void releaseCodec(LzwCodec& c) {
  std::free(c.dictionary);
  std::free(c.slots);
  c.dictionary = nullptr;
  c.slots = nullptr;
}

namespace {

// The next code of the current width; false when the input ends first.
// Width is at most 32 and a code starts inside a byte, so 40 bits cover it.
inline bool getBits(LzwCodec& c, uint32_t* code) {
  const uint64_t end = c.bitPosition + c.width;
  if (end > uint64_t{8} * c.inputLength) {
    c.bitPosition = uint64_t{8} * c.inputLength;  // a failed read takes every byte that was left
    return false;
  }
  const uint32_t at = static_cast<uint32_t>(c.bitPosition >> 3);
  const uint8_t* p = c.input + at;
  uint64_t word = 0;
  if (at + 8 <= c.inputLength) {
    word = uint64_t{p[0]} << 56 | uint64_t{p[1]} << 48 | uint64_t{p[2]} << 40 | uint64_t{p[3]} << 32 |
           uint64_t{p[4]} << 24 | uint64_t{p[5]} << 16 | uint64_t{p[6]} << 8 | uint64_t{p[7]};
  } else {
    for (uint32_t i = 0; at + i < c.inputLength; ++i) word |= uint64_t{p[i]} << (56 - 8 * i);
  }
  *code = static_cast<uint32_t>((word << (c.bitPosition & 7)) >> (64 - c.width));
  c.bitPosition = end;
  return true;
}

// Copies length bytes from an earlier place in the output to `to`; the
// regions overlap only when a code names the entry being made, whose string
// is the current one followed by its own first byte. Copies 16 bytes at a
// time (running past the string into the unused part of the buffer) where
// the buffer has room and the distance allows it.
inline void copyString(LzwCodec& c, uint32_t from, uint32_t to, uint32_t length) {
  uint8_t* out = c.output;
  const uint32_t distance = to - from;
  const uint32_t rounded = (length + 15) & ~15u;
  if (rounded <= c.outputCapacity - to && (distance >= 16 || distance >= length)) {
    for (uint32_t i = 0; i < rounded; i += 16) {
      uint8_t chunk[16];
      std::memcpy(chunk, out + from + i, 16);
      std::memcpy(out + to + i, chunk, 16);
    }
    return;
  }
  for (uint32_t i = 0; i < length; ++i) out[to + i] = out[from + i];
}

// The output holds the bytes handed back (outputLength of them) and right
// after them the current string, as long as it fits; each dictionary entry
// points at its bytes there, so decoding copies every string exactly once.
LzwResult decodeStream(LzwCodec& c) {
  uint32_t code = 0;
  if (!getBits(c, &code)) return LzwResult::NoInput;
  c.output[0] = static_cast<uint8_t>(code & 0xFF);
  uint32_t currentLength = 1;
  for (;;) {
    if (c.width > kMaxWidth) return LzwResult::BadCode;
    if (!getBits(c, &code)) return LzwResult::BadCode;
    if (code == kEndCode) {
      if (currentLength > c.outputCapacity - c.outputLength) return LzwResult::TooLarge;
      c.outputLength += currentLength;
      return LzwResult::Ok;
    }
    if (code == kResetCode) {
      // The current string stays: the next code's entry, 259, starts with it.
      c.nextFreeCode = kFirstFreeCode;
      c.width = kStartWidth;
      continue;
    }
    if (code == kWidenCode) {
      ++c.width;
      continue;
    }
    if (code > c.nextFreeCode) return LzwResult::BadCode;
    // An encoder resets on reaching 4096 entries; a stream that needs entry
    // 4096, or a string longer than any an encoder makes, was not written by one.
    if (c.nextFreeCode >= kDictionarySize || currentLength >= kMaxStringLength) return LzwResult::BadCode;
    // The new entry is the current string and the first byte of the code's
    // string, which is about to be written right after it.
    Entry& added = c.dictionary[c.nextFreeCode++];
    added.start = c.outputLength;
    added.length = currentLength + 1;
    if (currentLength > c.outputCapacity - c.outputLength) return LzwResult::TooLarge;
    c.outputLength += currentLength;
    const uint32_t room = c.outputCapacity - c.outputLength;
    if (code < 256) {
      if (room > 0) c.output[c.outputLength] = static_cast<uint8_t>(code);
      currentLength = 1;
    } else {
      const Entry& entry = c.dictionary[code];
      currentLength = entry.length;
      // A string that does not fit is never handed back: the next code
      // ends the run with TooLarge before anything reads it.
      if (currentLength <= room) copyString(c, entry.start, c.outputLength, currentLength);
    }
  }
}

}  // namespace
}  // namespace lzw

using namespace lzw;

void setLzwAllocatorForTest(LzwAllocator allocate) { lzw::allocator = allocate; }

int32_t decodedLength(int32_t reportedLength) {
  const int32_t length = reportedLength - 2;
  return length < 0 || length > kLzwDecodeCapacity ? -1 : length;
}

LzwResult lzwDecode(const uint8_t* input, int32_t count, uint8_t** output, int32_t* reportedLength) {
  if (!startRun(count, output, reportedLength)) return LzwResult::TooLarge;
  LzwCodec c;
  std::memset(&c, 0, sizeof c);
  c.input = input;
  c.inputLength = (count > 0 && input) ? static_cast<uint32_t>(count) : 0;
  c.nextFreeCode = kFirstFreeCode;
  c.width = kStartWidth;
  c.dictionary = static_cast<Entry*>(allocate(kDictionarySize * sizeof(Entry)));
  if (!c.dictionary) return LzwResult::NoMemory;
  c.output = allocateOutput(kLzwDecodeCapacity);
  if (!c.output) {
    releaseCodec(c);
    return LzwResult::NoMemory;
  }
  c.outputCapacity = kLzwDecodeCapacity;
  const LzwResult result = decodeStream(c);
  releaseCodec(c);
  figures.inputConsumed = static_cast<int32_t>((c.bitPosition + 7) / 8);
  *output = c.output;
  *reportedLength = static_cast<int32_t>(c.outputLength) + 2;
  return result;
}

void lzwFree(uint8_t* buffer) { std::free(buffer); }

int32_t inputSize() { return figures.inputSize; }
int32_t inputConsumed() { return figures.inputConsumed; }
int32_t lastInputSize() { return figures.lastInputSize; }
int32_t lastOutputSize() { return figures.lastOutputSize; }

const char* lzwResultName(LzwResult result) {
  switch (result) {
    case LzwResult::Ok: return "Ok";
    case LzwResult::NoMemory: return "NoMemory";
    case LzwResult::NoInput: return "NoInput";
    case LzwResult::WriteFailed: return "WriteFailed";
    case LzwResult::BadCode: return "BadCode";
    case LzwResult::TooLarge: return "TooLarge";
  }
  return "Unknown";
}
