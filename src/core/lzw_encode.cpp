// The LZW encoder, apart from the decoder so that the player, which never
// encodes, does not link it. The dictionary is looked up by the content of
// the candidate string (a hash of its bytes): each string is stored at most
// once between resets, so this gives the codes of a scan through every
// stored string, including after a reset, where the string stored again as
// 259 starts with a string that has no code in the new dictionary.
#include <cstdlib>
#include <cstring>

#include "core/lzw.h"
#include "core/lzw_codec.h"

namespace lzw {
namespace {

// A hash of a string's bytes, built one byte at a time: equal strings get
// equal hashes however they were reached.
inline uint64_t extendHash(uint64_t hash, uint8_t byte) { return (hash + byte + 1) * 0x9E3779B97F4A7C15ull; }
inline uint32_t firstSlot(uint64_t hash) { return static_cast<uint32_t>(hash >> 51); }
static_assert(kHashSlots == 1u << 13, "firstSlot takes 13 bits");

// Writes a code of `width` bits; false when the stream would pass its limit.
inline bool putBits(LzwCodec& c, uint32_t code, uint32_t width) {
  c.pendingCode = (c.pendingCode << width) | code;
  c.pendingBits += width;
  while (c.pendingBits >= 8) {
    if (c.outputLength == c.outputCapacity) return false;
    c.pendingBits -= 8;
    c.output[c.outputLength++] = static_cast<uint8_t>(c.pendingCode >> c.pendingBits);
  }
  return true;
}

// A dictionary code comes after as many widen codes as it needs extra bits.
inline bool emitCode(LzwCodec& c, uint32_t code) {
  if (code >= kFirstFreeCode) {
    while (code >> c.width) {
      if (!putBits(c, kWidenCode, c.width)) return false;
      ++c.width;
    }
  }
  return putBits(c, code, c.width);
}

constexpr uint32_t kCodeBits = 12;
constexpr uint32_t kCodeMask = (1u << kCodeBits) - 1;
static_assert(kDictionarySize == 1u << kCodeBits, "a slot holds a code in 12 bits");

inline uint32_t slotKey(uint32_t prefix, uint8_t last) { return (prefix << 8 | last) << kCodeBits; }

// The code of the candidate input[start, start + length): the string of code
// `prefix` followed by one byte. 0 when it is not stored, with *freeSlot where
// it would go.
inline uint32_t findCandidate(const LzwCodec& c, uint64_t hash, uint32_t prefix, uint32_t start, uint32_t length,
                              uint32_t* freeSlot) {
  const uint8_t last = c.input[start + length - 1];
  const uint32_t key = slotKey(prefix, last);
  const uint32_t keyAfterReset = slotKey(kNoPrefix, last);
  for (uint32_t slot = firstSlot(hash);; slot = (slot + 1) & (kHashSlots - 1)) {
    const uint32_t held = c.slots[slot];
    if (held == 0) {
      *freeSlot = slot;
      return 0;
    }
    if ((held & ~kCodeMask) == key) return held & kCodeMask;
    if ((held & ~kCodeMask) == keyAfterReset) {
      const Entry& e = c.dictionary[held & kCodeMask];
      if (e.length == length && std::memcmp(c.input + e.start, c.input + start, length) == 0) return held & kCodeMask;
    }
  }
}

inline void addEntry(LzwCodec& c, uint32_t slot, uint32_t prefix, uint32_t start, uint32_t length) {
  const uint32_t code = c.nextFreeCode++;
  c.dictionary[code] = Entry{start, length};
  c.slots[slot] = slotKey(prefix, c.input[start + length - 1]) | code;
}

LzwResult encodeStream(LzwCodec& c) {
  if (c.inputLength == 0) return LzwResult::NoInput;
  const uint8_t* in = c.input;
  // The current string is in[start, pos), of code `current` and hash `hash`.
  uint32_t start = 0;
  uint32_t current = in[0];
  uint64_t hash = extendHash(0, in[0]);
  uint32_t pos = 1;
  for (; pos < c.inputLength; ++pos) {
    const uint32_t length = pos + 1 - start;  // the candidate's
    // Unreachable from 65535 input bytes, but the lengths are 16-bit.
    if (length >= kMaxStringLength) break;
    const uint64_t candidateHash = extendHash(hash, in[pos]);
    uint32_t slot = 0;
    const uint32_t found = findCandidate(c, candidateHash, current, start, length, &slot);
    if (found) {
      current = found;
      hash = candidateHash;
      continue;
    }
    addEntry(c, slot, current, start, length);
    if (!emitCode(c, current)) break;
    const uint32_t candidatePrefix = current;
    const uint32_t candidateStart = start;
    start = pos;
    current = in[pos];
    hash = extendHash(0, in[pos]);
    if (c.nextFreeCode == kDictionarySize) {
      if (!putBits(c, kResetCode, c.width)) break;
      c.nextFreeCode = kFirstFreeCode;
      std::memset(c.slots, 0, kHashSlots * sizeof *c.slots);
      // The candidate again, as 259; its prefix string has a code in the new
      // dictionary only when it is a single byte.
      addEntry(c, firstSlot(candidateHash), candidatePrefix < 256 ? candidatePrefix : kNoPrefix, candidateStart,
               length);
      c.width = kStartWidth;
    }
  }
  if (pos < c.inputLength) {
    c.readPosition = pos + 1;  // the byte that could not be taken was read
    return LzwResult::TooLarge;
  }
  c.readPosition = pos;
  if (!emitCode(c, current) || !putBits(c, kEndCode, c.width)) return LzwResult::TooLarge;
  // The last byte's unused low bits are zero.
  if (c.pendingBits && !putBits(c, 0, 8 - c.pendingBits)) return LzwResult::TooLarge;
  return LzwResult::Ok;
}

}  // namespace
}  // namespace lzw

using namespace lzw;

LzwResult lzwEncode(const uint8_t* input, int32_t count, uint8_t** output, int32_t* reportedLength) {
  if (!startRun(count, output, reportedLength)) return LzwResult::TooLarge;
  LzwCodec c;
  std::memset(&c, 0, sizeof c);
  uint8_t* buffer = allocateOutput(kLzwEncodeCapacity);
  if (!buffer) return LzwResult::NoMemory;
  c.dictionary = static_cast<Entry*>(allocate(kDictionarySize * sizeof(Entry)));
  c.slots = static_cast<uint32_t*>(allocate(kHashSlots * sizeof(uint32_t)));
  if (!c.dictionary || !c.slots) {
    releaseCodec(c);
    std::free(buffer);
    return LzwResult::NoMemory;
  }
  std::memset(c.slots, 0, kHashSlots * sizeof(uint32_t));
  c.input = input;
  c.inputLength = (count > 0 && input) ? static_cast<uint32_t>(count) : 0;
  c.nextFreeCode = kFirstFreeCode;
  c.width = kStartWidth;
  c.output = buffer;
  // The stored block (stream and zero byte) is what lzwDecode reads, and it
  // reads at most kLzwMaxInput bytes: a longer stream would encode as Ok and
  // never decode. One byte is always kept for the zero.
  c.outputCapacity = kLzwMaxInput - 1;
  static_assert(kLzwMaxInput <= kLzwEncodeCapacity, "the stored block fits the output");
  const LzwResult result = encodeStream(c);
  releaseCodec(c);
  figures.inputConsumed = static_cast<int32_t>(c.readPosition);
  c.output[c.outputLength] = 0;
  *output = c.output;
  *reportedLength = static_cast<int32_t>(c.outputLength) + 1;
  if (result == LzwResult::Ok) {
    figures.lastInputSize = count;
    figures.lastOutputSize = static_cast<int32_t>(c.outputLength);
  }
  return result;
}
