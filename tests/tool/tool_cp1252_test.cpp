// UTF-8 <-> Windows-1252 conversion of the tool.
#include <gtest/gtest.h>

#include "text/cp1252.h"

TEST(Cp1252, ConvertsCharactersOfBothRanges) {
  struct Case {
    const char* utf8;
    const char* cp1252;
  } cases[] = {
      {"Paris", "Paris"},
      {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},               // été: Latin-1 range
      {"\xE2\x82\xAC", "\x80"},                          // €: the table
      {"\xC5\x93uf", "\x9C" "uf"},                       // œuf
      {"\xC5\xB8", "\x9F"},                              // Ÿ, the table's last entry
      {"\xE2\x80\x99", "\x92"},                          // ’
      {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},                  // no-break space, ÿ
      {"\xC2\x81", "\x81"},                              // undefined byte kept as Windows keeps it
  };
  for (const Case& c : cases) {
    std::string out;
    size_t bad = 99;
    ASSERT_TRUE(utf8ToCp1252(c.utf8, out, bad)) << c.utf8;
    EXPECT_EQ(out, c.cp1252) << c.utf8;
    EXPECT_EQ(cp1252ToUtf8(c.cp1252), c.utf8);
  }
}

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  std::string back;
  size_t bad = 0;
  ASSERT_TRUE(utf8ToCp1252(cp1252ToUtf8(all), back, bad));
  EXPECT_EQ(back, all);
}

TEST(Cp1252, RefusesWhatItCannotHoldAndSaysWhere) {
  struct Case {
    const char* utf8;
    size_t offset;
  } cases[] = {
      {"ab\xE4\xB8\xAD", 2},          // 中
      {"\xF0\x9F\x98\x80", 0},        // an emoji
      {"x\xC2\x80", 1},               // U+0080 is not a Windows-1252 character (€ is 0x80)
      {"\xE2\x82", 0},                // cut sequence
      {"a\xC0\xAF", 1},               // overlong "/"
      {"\xED\xA0\x80", 0},            // a surrogate
      {"ok\xFF", 2},                  // not UTF-8 at all
      {"\xC3\xA9\xE2\x84\xA2\xC4\x80", 5},  // é and ™ pass, Ā does not
  };
  for (const Case& c : cases) {
    std::string out;
    size_t bad = 99;
    EXPECT_FALSE(utf8ToCp1252(c.utf8, out, bad)) << c.utf8;
    EXPECT_EQ(bad, c.offset) << c.utf8;
  }
  EXPECT_EQ(describeCharacterAt("a\xE4\xB8\xAD", 1), "'\xE4\xB8\xAD' (U+4E2D)");
}
