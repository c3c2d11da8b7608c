// The bounded formatter against the C library's snprintf, its reference.
#include "core/format_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Runs formatText and snprintf side by side on the same arguments and compares both the returned
// length and the bytes. The second test covers the one place where they part: a conversion
// formatText does not know.
constexpr char kUntouched = '#';

// Every buffer size from 0 to past the whole text: the same length back, the
// same bytes written, nothing past the size touched.
template <typename... Args>
void expectLikeSnprintf(const char* format, Args... args) {
  // With a null buffer and size 0, snprintf writes nothing and returns the full length.
  int whole = std::snprintf(nullptr, 0, format, args...);
  ASSERT_GE(whole, 0) << format;
  // For "7." the sizes 0 to 4 cover no room, a cut text, an exact fit at 3 and a spare byte.
  for (size_t size = 0; size <= static_cast<size_t>(whole) + 2; ++size) {
    // Must stay larger than the longest text tried plus 2.
    char ours[64];
    char reference[64];
    std::memset(ours, kUntouched, sizeof ours);
    std::memset(reference, kUntouched, sizeof reference);
    EXPECT_EQ(formatText(ours, size, format, args...), whole) << format << ", size " << size;
    std::snprintf(reference, size, format, args...);
    // Compares all 64 bytes, so a write past size shows up as a lost '#'.
    EXPECT_EQ(std::memcmp(ours, reference, sizeof ours), 0)
        << format << ", size " << size << ": \"" << std::string(ours, size) << "\" against \""
        << std::string(reference, size) << "\"";
  }
}

}  // namespace

TEST(FormatText, WritesWhatSnprintfWritesAtEverySize) {
  expectLikeSnprintf("%d.", 7);
  expectLikeSnprintf("%d.", 0);
  expectLikeSnprintf(" 0 / %d", 255);
  expectLikeSnprintf(" %d / %d", -12, 100);
  expectLikeSnprintf("%d", INT_MIN);
  expectLikeSnprintf("%d", INT_MAX);
  expectLikeSnprintf("%szembo%d.%s", "C:\\clips\\", 96, "avi");
  expectLikeSnprintf("%szembo%d.%s", "", 1, "mp3");
  expectLikeSnprintf("\\%s", "atl.dll");
  expectLikeSnprintf("%s%s", "", "");
  expectLikeSnprintf("100%% %s", "s\xFBr");
  expectLikeSnprintf("no conversion", 0);
  expectLikeSnprintf("%s%lu-%lu", "zembo-clips-", 4294967295ul, 0ul);
  expectLikeSnprintf("%s%d-%lu.%s", "zembo", 96, 17ul, "avi");
  expectLikeSnprintf("%u", 4000000000u);
}

TEST(FormatText, AConversionItDoesNotKnowGivesMinusOneAndAnEmptyText) {
  for (const char* format : {"%x", "a %ld b", "%5d", "ends with %"}) {
    char out[16];
    std::memset(out, kUntouched, sizeof out);
    EXPECT_EQ(formatText(out, sizeof out, format, 1), -1) << format;
    // "a %ld b" fails after "a " was passed, and even that start must not remain.
    EXPECT_STREQ(out, "") << format;
  }
  EXPECT_EQ(formatText(nullptr, 0, "%x", 1), -1);
}
