// The variable-width LZW code of the quiz resources: the stored form is the
// packed code stream and nothing else (no header, no checksum).
#pragma once

#include <cstddef>
#include <cstdint>

enum class LzwResult : int32_t {
  Ok = 0,
  NoMemory = -4,
  NoInput = -5,
  WriteFailed = -6,
  BadCode = -7,
  // The input is over kLzwMaxInput bytes (nothing is handed back), or the
  // output would pass its capacity (what fitted is handed back).
  TooLarge = -8,
};

constexpr int32_t kLzwDecodeCapacity = 120000;
constexpr int32_t kLzwEncodeCapacity = 80000;
constexpr int32_t kLzwMaxInput = 65535;

// On Ok, *output holds the decoded bytes and *reportedLength is their count + 2.
// On NoInput, BadCode, TooLarge (output full) and a dictionary NoMemory the
// partial output is handed back the same way. Whatever is handed back is the
// caller's (lzwFree). A stream that would need a dictionary entry past 4095
// without a reset is BadCode.
LzwResult lzwDecode(const uint8_t* input, int32_t count, uint8_t** output, int32_t* reportedLength);
// On Ok, *output holds the stream, then one zero byte; *reportedLength counts
// both, and is at most kLzwMaxInput so that lzwDecode can read the block back
// (a longer one is TooLarge, although the 80000-byte buffer would hold it).
// On NoInput, WriteFailed, TooLarge (output full) and a dictionary NoMemory the
// partial stream is handed back the same way.
LzwResult lzwEncode(const uint8_t* input, int32_t count, uint8_t** output, int32_t* reportedLength);
void lzwFree(uint8_t* buffer);
// How many decoded bytes a decoder's reportedLength stands for (it counts two
// more than it hands back): -1 when it cannot be a decode's length, below
// the two or past kLzwDecodeCapacity.
int32_t decodedLength(int32_t reportedLength);

// Test seam: the allocator of every codec buffer (malloc-compatible, released
// with free); nullptr restores malloc.
using LzwAllocator = void* (*)(size_t);
void setLzwAllocatorForTest(LzwAllocator allocate);

// Figures that outlive a run.
int32_t inputSize();
int32_t inputConsumed();
int32_t lastInputSize();
int32_t lastOutputSize();

// "Ok", "NoMemory", ... for messages.
const char* lzwResultName(LzwResult result);
