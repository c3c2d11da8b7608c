// The variable-width LZW code of the quiz resources: the stored form is the
// packed code stream and nothing else (no header, no checksum).
#pragma once

#include <cstdint>

enum class LzwResult : int32_t {
  Ok = 0,
  NoMemory = -4,
  NoInput = -5,
  WriteFailed = -6,
  BadCode = -7,
};

constexpr int32_t kLzwDecodeCapacity = 120000;
constexpr int32_t kLzwEncodeCapacity = 80000;
constexpr int32_t kLzwMaxInput = 65535;

// On Ok, *output holds the decoded bytes and *reportedLength is their count + 2.
// On NoInput, BadCode and a dictionary NoMemory the partial output is handed
// back the same way. Whatever is handed back is the caller's (lzwFree).
LzwResult lzwDecode(const uint8_t* input, int32_t count, uint8_t** output, int32_t* reportedLength);
// On Ok, *output holds the stream, then one zero byte; *reportedLength counts both.
LzwResult lzwEncode(const uint8_t* input, int32_t count, uint8_t** output, int32_t* reportedLength);
void lzwFree(uint8_t* buffer);

// Figures that outlive a run.
int32_t inputSize();
int32_t inputConsumed();
int32_t lastInputSize();
int32_t lastOutputSize();

// "Ok", "NoMemory", ... for messages.
const char* lzwResultName(LzwResult result);
