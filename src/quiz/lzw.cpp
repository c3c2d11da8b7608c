// The LZW codec of the stored quiz blocks: a 9-bit start width that grows
// only through explicit widen codes, a reset code at 4096 entries, and an
// end code; codes packed most significant bit first with no gaps.
#include "quiz/lzw.h"

#include <cstdlib>
#include <cstring>

#include "quiz/message_seam.h"

namespace {

constexpr uint32_t kEndCode = 256;
constexpr uint32_t kWidenCode = 257;
constexpr uint32_t kResetCode = 258;
constexpr uint32_t kFirstFreeCode = 259;
constexpr uint32_t kDictionarySize = 4096;
constexpr uint32_t kStartWidth = 9;
constexpr uint32_t kMaxWidth = 32;
// The current and candidate strings live in 4096-byte buffers; no string an
// encoder builds from 65535 bytes comes near that, so a longer one can only
// come from a foreign stream.
constexpr uint32_t kMaxStringLength = 4096;
constexpr uint32_t kStagingSize = 32768;

LzwAllocator allocator = nullptr;

void* allocate(size_t size) { return allocator ? allocator(size) : std::malloc(size); }

struct DictionaryEntry {
  uint8_t* bytes;   // own block; entries 0..255 point into singleBytes
  uint16_t length;
};

// One codec run. Everything here is released by releaseCodec, whatever the result.
struct LzwCodec {
  bool encoding;
  DictionaryEntry* dictionary;      // kDictionarySize entries, by code
  uint8_t singleBytes[256];         // the strings of codes 0..255
  uint32_t nextFreeCode;
  // Encoder only: for each string length, the codes of that length in the
  // order they were added (list created on first use) and their count.
  uint16_t** codesByLength;
  uint16_t* codeCountByLength;
  uint8_t* current;                 // kMaxStringLength bytes
  uint32_t currentLength;
  uint8_t* candidate;               // kMaxStringLength bytes
  uint32_t candidateLength;
  // Bit accumulator: pending bits at the top of one byte.
  uint8_t pendingByte;
  uint32_t pendingBits;             // 0..7
  const uint8_t* input;
  uint32_t inputLength;             // at most kLzwMaxInput
  uint32_t readPosition;
  uint8_t* output;
  uint32_t outputLength;
  uint32_t outputCapacity;
  uint32_t streamLimit;             // encoder: most stream bytes handed back as Ok
  uint8_t* staging;                 // encoder only, kStagingSize bytes
  uint32_t stagingFill;
};

int32_t figureInputSize = 0;
int32_t figureInputConsumed = 0;
int32_t figureLastInputSize = 0;
int32_t figureLastOutputSize = 0;

bool startCodec(LzwCodec& c, bool encoding, const uint8_t* input, uint32_t length) {
  std::memset(&c, 0, sizeof c);
  c.encoding = encoding;
  c.input = input;
  c.inputLength = length;
  c.nextFreeCode = kFirstFreeCode;
  c.dictionary = static_cast<DictionaryEntry*>(allocate(kDictionarySize * sizeof(DictionaryEntry)));
  c.current = static_cast<uint8_t*>(allocate(kMaxStringLength));
  c.candidate = static_cast<uint8_t*>(allocate(kMaxStringLength));
  if (encoding) {
    c.codesByLength = static_cast<uint16_t**>(allocate(kMaxStringLength * sizeof(uint16_t*)));
    c.codeCountByLength = static_cast<uint16_t*>(allocate(kMaxStringLength * sizeof(uint16_t)));
    c.staging = static_cast<uint8_t*>(allocate(kStagingSize));
    if (c.codesByLength) std::memset(c.codesByLength, 0, kMaxStringLength * sizeof(uint16_t*));
    if (c.codeCountByLength) std::memset(c.codeCountByLength, 0, kMaxStringLength * sizeof(uint16_t));
  }
  if (c.dictionary) {
    for (uint32_t code = 0; code < kDictionarySize; ++code) {
      c.dictionary[code].bytes = nullptr;
      c.dictionary[code].length = 0;
    }
    for (uint32_t b = 0; b < 256; ++b) {
      c.singleBytes[b] = static_cast<uint8_t>(b);
      c.dictionary[b].bytes = &c.singleBytes[b];
      c.dictionary[b].length = 1;
    }
  }
  if (!c.dictionary || !c.current || !c.candidate) return false;
  if (encoding && (!c.codesByLength || !c.codeCountByLength || !c.staging)) return false;
  return true;
}

void releaseCodec(LzwCodec& c) {
  if (c.dictionary) {
    for (uint32_t code = kFirstFreeCode; code < kDictionarySize; ++code) std::free(c.dictionary[code].bytes);
    std::free(c.dictionary);
  }
  if (c.codesByLength) {
    for (uint32_t n = 0; n < kMaxStringLength; ++n) std::free(c.codesByLength[n]);
    std::free(c.codesByLength);
  }
  std::free(c.codeCountByLength);
  std::free(c.current);
  std::free(c.candidate);
  std::free(c.staging);
  c.dictionary = nullptr;
  c.codesByLength = nullptr;
  c.codeCountByLength = nullptr;
  c.current = c.candidate = c.staging = nullptr;
}

bool allocateOutput(LzwCodec& c, uint32_t capacity) {
  c.output = static_cast<uint8_t*>(allocate(capacity));
  c.outputCapacity = capacity;
  if (!c.output) showMessage("Impossible d'allouer la memoire", "information");
  return c.output != nullptr;
}

// Stores the candidate under the next free code; the caller has checked that
// the code is below kDictionarySize.
bool addEntry(LzwCodec& c) {
  uint32_t code = c.nextFreeCode;
  DictionaryEntry& entry = c.dictionary[code];
  std::free(entry.bytes);
  entry.bytes = static_cast<uint8_t*>(allocate(c.candidateLength));
  entry.length = 0;
  if (!entry.bytes) return false;
  std::memcpy(entry.bytes, c.candidate, c.candidateLength);
  entry.length = static_cast<uint16_t>(c.candidateLength);
  if (c.encoding) {
    uint16_t*& list = c.codesByLength[c.candidateLength];
    if (!list) {
      list = static_cast<uint16_t*>(allocate(kDictionarySize * sizeof(uint16_t)));
      if (!list) return false;
    }
    list[c.codeCountByLength[c.candidateLength]++] = static_cast<uint16_t>(code);
  }
  ++c.nextFreeCode;
  return true;
}

// ---- decoder ----

bool getBits(LzwCodec& c, uint32_t width, uint32_t* code) {
  uint64_t value = c.pendingBits ? (c.pendingByte >> (8 - c.pendingBits)) : 0;
  uint32_t needed = width - c.pendingBits;
  while (needed >= 8) {
    if (c.readPosition >= c.inputLength) return false;
    value = (value << 8) | c.input[c.readPosition++];
    ++figureInputConsumed;
    needed -= 8;
  }
  if (needed > 0) {
    if (c.readPosition >= c.inputLength) return false;
    uint8_t byte = c.input[c.readPosition++];
    ++figureInputConsumed;
    value = (value << needed) | (byte >> (8 - needed));
    c.pendingByte = static_cast<uint8_t>(byte << needed);
    c.pendingBits = 8 - needed;
  } else {
    c.pendingByte = 0;
    c.pendingBits = 0;
  }
  *code = static_cast<uint32_t>(value);
  return true;
}

bool appendOutput(LzwCodec& c, const uint8_t* bytes, uint32_t length) {
  if (length > c.outputCapacity - c.outputLength) return false;
  std::memcpy(c.output + c.outputLength, bytes, length);
  c.outputLength += length;
  return true;
}

LzwResult decodeStream(LzwCodec& c) {
  uint32_t width = kStartWidth;
  uint32_t code = 0;
  if (!getBits(c, width, &code)) return LzwResult::NoInput;
  c.current[0] = static_cast<uint8_t>(code & 0xFF);
  c.currentLength = 1;
  for (;;) {
    if (width > kMaxWidth) return LzwResult::BadCode;
    if (!getBits(c, width, &code)) return LzwResult::BadCode;
    if (code == kEndCode) {
      return appendOutput(c, c.current, c.currentLength) ? LzwResult::Ok : LzwResult::TooLarge;
    }
    if (code == kResetCode) {
      c.nextFreeCode = kFirstFreeCode;
      width = kStartWidth;
      continue;
    }
    if (code == kWidenCode) {
      ++width;
      continue;
    }
    if (code > c.nextFreeCode) return LzwResult::BadCode;
    // An encoder resets on reaching 4096 entries; a stream that needs entry
    // 4096, or a string longer than the string buffers, was not written by one.
    if (c.nextFreeCode >= kDictionarySize || c.currentLength >= kMaxStringLength) return LzwResult::BadCode;
    std::memcpy(c.candidate, c.current, c.currentLength);
    c.candidate[c.currentLength] =
        code == c.nextFreeCode ? c.current[0] : c.dictionary[code].bytes[0];
    c.candidateLength = c.currentLength + 1;
    if (!addEntry(c)) return LzwResult::NoMemory;
    if (!appendOutput(c, c.current, c.currentLength)) return LzwResult::TooLarge;
    const DictionaryEntry& entry = c.dictionary[code];
    std::memcpy(c.current, entry.bytes, entry.length);
    c.currentLength = entry.length;
  }
}

// ---- encoder ----

bool flushStaging(LzwCodec& c) {
  if (c.stagingFill > c.streamLimit - c.outputLength) return false;
  std::memcpy(c.output + c.outputLength, c.staging, c.stagingFill);
  c.outputLength += c.stagingFill;
  c.stagingFill = 0;
  return true;
}

bool putByte(LzwCodec& c, uint8_t byte) {
  if (c.stagingFill == kStagingSize && !flushStaging(c)) return false;
  c.staging[c.stagingFill++] = byte;
  return true;
}

enum class PutResult { Ok, TooWide, Full };

PutResult putBits(LzwCodec& c, uint32_t code, uint32_t width) {
  if (width > kMaxWidth) return PutResult::TooWide;
  uint64_t value = code & ((uint64_t{1} << width) - 1);
  if (c.pendingBits + width < 8) {
    c.pendingByte = static_cast<uint8_t>(c.pendingByte | (value << (8 - c.pendingBits - width)));
    c.pendingBits += width;
    return PutResult::Ok;
  }
  uint32_t remaining = width - (8 - c.pendingBits);
  if (!putByte(c, static_cast<uint8_t>(c.pendingByte | (value >> remaining)))) return PutResult::Full;
  while (remaining >= 8) {
    remaining -= 8;
    if (!putByte(c, static_cast<uint8_t>(value >> remaining))) return PutResult::Full;
  }
  c.pendingBits = remaining;
  c.pendingByte = remaining ? static_cast<uint8_t>(value << (8 - remaining)) : 0;
  return PutResult::Ok;
}

LzwResult putResult(PutResult r) {
  switch (r) {
    case PutResult::Ok: return LzwResult::Ok;
    case PutResult::TooWide: return LzwResult::WriteFailed;
    case PutResult::Full: return LzwResult::TooLarge;
  }
  return LzwResult::WriteFailed;
}

uint32_t bitLength(uint32_t v) {
  uint32_t n = 0;
  while (v) {
    ++n;
    v >>= 1;
  }
  return n;
}

// The code of the candidate among the codes of its length, in the order they
// were added; kDictionarySize when it is not there.
uint32_t findCandidate(const LzwCodec& c) {
  uint32_t length = c.candidateLength;
  const uint16_t* list = c.codesByLength[length];
  if (!list) return kDictionarySize;
  uint32_t count = c.codeCountByLength[length];
  // Most strings differ in their last byte (the one just read): test it first.
  uint8_t last = c.candidate[length - 1];
  for (uint32_t n = 0; n < count; ++n) {
    const uint8_t* bytes = c.dictionary[list[n]].bytes;
    if (bytes[length - 1] == last && std::memcmp(bytes, c.candidate, length - 1) == 0) return list[n];
  }
  return kDictionarySize;
}

// Emits the code of the current string; codes from the dictionary come after
// as many widen codes as they need extra bits.
LzwResult emitCode(LzwCodec& c, uint32_t code, uint32_t* width) {
  if (code >= kFirstFreeCode) {
    for (uint32_t widen = bitLength(code >> *width); widen > 0; --widen) {
      LzwResult r = putResult(putBits(c, kWidenCode, *width));
      if (r != LzwResult::Ok) return r;
      ++*width;
    }
  }
  return putResult(putBits(c, code, *width));
}

void emptyIndex(LzwCodec& c) {
  for (uint32_t n = 0; n < kMaxStringLength; ++n) c.codeCountByLength[n] = 0;
}

LzwResult encodeStream(LzwCodec& c) {
  uint32_t width = kStartWidth;
  if (c.inputLength == 0) return LzwResult::NoInput;
  c.current[0] = c.input[c.readPosition++];
  ++figureInputConsumed;
  c.currentLength = 1;
  // The current string's code, kept from the lookup that found it.
  uint32_t currentCode = c.current[0];
  while (c.readPosition < c.inputLength) {
    uint8_t byte = c.input[c.readPosition++];
    ++figureInputConsumed;
    // Unreachable from 65535 input bytes (a string of length L needs L(L-1)/2
    // bytes before it), but the buffers must hold whatever comes.
    if (c.currentLength + 1 >= kMaxStringLength) return LzwResult::TooLarge;
    std::memcpy(c.candidate, c.current, c.currentLength);
    c.candidate[c.currentLength] = byte;
    c.candidateLength = c.currentLength + 1;
    uint32_t found = findCandidate(c);
    if (found < kDictionarySize) {
      std::memcpy(c.current, c.candidate, c.candidateLength);
      c.currentLength = c.candidateLength;
      currentCode = found;
      continue;
    }
    if (!addEntry(c)) return LzwResult::NoMemory;
    LzwResult r = emitCode(c, currentCode, &width);
    if (r != LzwResult::Ok) return r;
    c.current[0] = byte;
    c.currentLength = 1;
    currentCode = byte;
    if (c.nextFreeCode == kDictionarySize) {
      r = putResult(putBits(c, kResetCode, width));
      if (r != LzwResult::Ok) return r;
      c.nextFreeCode = kFirstFreeCode;
      emptyIndex(c);
      if (!addEntry(c)) return LzwResult::NoMemory;
      width = kStartWidth;
    }
  }
  LzwResult r = emitCode(c, currentCode, &width);
  if (r != LzwResult::Ok) return r;
  r = putResult(putBits(c, kEndCode, width));
  if (r != LzwResult::Ok) return r;
  if (c.pendingBits && !putByte(c, c.pendingByte)) return LzwResult::TooLarge;
  c.pendingBits = 0;
  return LzwResult::Ok;
}

// Hands the output back with the stream's zero byte after it (encoder).
void finishEncodeOutput(LzwCodec& c) {
  // Room for the zero byte is always kept back (streamLimit).
  c.output[c.outputLength] = 0;
}

// Starts the figures of a run; false when the input is over the 16-bit limit.
bool startRun(int32_t count, uint8_t** output, int32_t* reportedLength) {
  *output = nullptr;
  *reportedLength = 0;
  figureInputSize = count;
  figureInputConsumed = 0;
  return count <= kLzwMaxInput;
}

}  // namespace

void lzwSetAllocator(LzwAllocator allocate) { allocator = allocate; }

LzwResult lzwDecode(const uint8_t* input, int32_t count, uint8_t** output, int32_t* reportedLength) {
  if (!startRun(count, output, reportedLength)) return LzwResult::TooLarge;
  uint32_t length = (count > 0 && input) ? static_cast<uint32_t>(count) : 0;
  LzwCodec c;
  if (!startCodec(c, false, input, length)) {
    releaseCodec(c);
    return LzwResult::NoMemory;
  }
  if (!allocateOutput(c, kLzwDecodeCapacity)) {
    releaseCodec(c);
    return LzwResult::NoMemory;
  }
  LzwResult result = decodeStream(c);
  releaseCodec(c);
  *output = c.output;
  *reportedLength = static_cast<int32_t>(c.outputLength) + 2;
  return result;
}

LzwResult lzwEncode(const uint8_t* input, int32_t count, uint8_t** output, int32_t* reportedLength) {
  if (!startRun(count, output, reportedLength)) return LzwResult::TooLarge;
  uint32_t length = (count > 0 && input) ? static_cast<uint32_t>(count) : 0;
  LzwCodec c;
  std::memset(&c, 0, sizeof c);
  uint8_t* buffer = static_cast<uint8_t*>(allocate(kLzwEncodeCapacity));
  if (!buffer) {
    showMessage("Impossible d'allouer la memoire", "information");
    return LzwResult::NoMemory;
  }
  if (!startCodec(c, true, input, length)) {
    releaseCodec(c);
    std::free(buffer);
    return LzwResult::NoMemory;
  }
  c.output = buffer;
  c.outputCapacity = kLzwEncodeCapacity;
  // The stored block (stream and zero byte) is what lzwDecode reads, and it
  // reads at most kLzwMaxInput bytes: a longer stream would encode as Ok and
  // never decode. One byte is always kept for the zero.
  c.streamLimit = kLzwMaxInput - 1;
  static_assert(kLzwMaxInput <= kLzwEncodeCapacity, "the stored block fits the output");
  LzwResult result = encodeStream(c);
  // What reached the staging buffer belongs to the stream handed back, as far
  // as it fits.
  if (!flushStaging(c) && result == LzwResult::Ok) result = LzwResult::TooLarge;
  finishEncodeOutput(c);
  releaseCodec(c);
  *output = c.output;
  *reportedLength = static_cast<int32_t>(c.outputLength) + 1;
  if (result == LzwResult::Ok) {
    figureLastInputSize = count;
    figureLastOutputSize = static_cast<int32_t>(c.outputLength);
  }
  return result;
}

void lzwFree(uint8_t* buffer) { std::free(buffer); }

int32_t inputSize() { return figureInputSize; }
int32_t inputConsumed() { return figureInputConsumed; }
int32_t lastInputSize() { return figureLastInputSize; }
int32_t lastOutputSize() { return figureLastOutputSize; }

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
