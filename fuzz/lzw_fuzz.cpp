// Fuzzes the LZW decoder on arbitrary streams, and the encoder by a round
// trip of the same bytes.
#include <cstdlib>
#include <cstring>

#include "core/lzw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Keeps the cast to int32_t below from overflowing.
  if (size > static_cast<size_t>(kLzwMaxInput)) return 0;
  int32_t count = static_cast<int32_t>(size);
  uint8_t* decoded = nullptr;
  int32_t reported = 0;
  LzwResult result = lzwDecode(data, count, &decoded, &reported);
  // A buffer may come back with a result other than Ok, and its reported length must make sense
  // even then.
  if (decoded && decodedLength(reported) < 0) std::abort();
  if (result == LzwResult::Ok && !decoded) std::abort();
  lzwFree(decoded);

  uint8_t* stream = nullptr;
  int32_t streamLength = 0;
  result = lzwEncode(data, count, &stream, &streamLength);
  if (result == LzwResult::Ok) {
    // The stream must end in a zero byte and fit the input limit itself, as it goes straight back
    // to the decoder.
    if (!stream || streamLength < 1 || streamLength > kLzwMaxInput || stream[streamLength - 1] != 0) std::abort();
    uint8_t* back = nullptr;
    int32_t backLength = 0;
    if (lzwDecode(stream, streamLength, &back, &backLength) != LzwResult::Ok) std::abort();
    if (backLength - 2 != count || std::memcmp(back, data, size) != 0) std::abort();
    lzwFree(back);
  } else if (!(result == LzwResult::NoInput && size == 0) && result != LzwResult::TooLarge) {
    // Reached unless the encoder gave NoInput for an empty input or TooLarge.
    std::abort();
  }
  lzwFree(stream);
  return 0;
}
