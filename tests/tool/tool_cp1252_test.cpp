// UTF-8 <-> Windows-1252 conversion of the tool.
#include <gtest/gtest.h>

#include "text/cp1252.h"

TEST(Cp1252, ConvertsCharactersOfBothRanges) {
  struct Case {
    const char* utf8;
    const char* cp1252;
  } cases[] = {
      {"Paris", "Paris"},
      {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},  // été: Latin-1 range
      {"\xE2\x82\xAC", "\x80"},            // €: the table
      {"\xC5\x93uf", "\x9C"
                     "uf"},              // œuf
      {"\xC5\xB8", "\x9F"},              // Ÿ, the table's last entry
      {"\xE2\x80\x99", "\x92"},          // ’
      {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},  // no-break space, ÿ
      {"\xC2\x81", "\x81"},              // undefined byte kept as Windows keeps it
  };
  for (const Case& c : cases) {
    std::string out;
    size_t bad = 99;
    ASSERT_TRUE(utf8ToCp1252(c.utf8, out, bad)) << c.utf8;
    EXPECT_EQ(out, c.cp1252) << c.utf8;
    EXPECT_EQ(cp1252ToUtf8(c.cp1252), c.utf8);
  }
}

TEST(Cp1252, ComposesTheAccentsWindows1252Holds) {
  struct Case {
    const char* utf8;
    const char* composed;
  } cases[] = {
      {"Athe\xCC\x80nes", "Ath\xC3\xA8nes"},  // grave
      {"E\xCC\x81"
       "cole",
       "\xC3\x89"
       "cole"},                         // acute, a capital
      {"fe\xCC\x82te", "f\xC3\xAAte"},  // circumflex
      {"n\xCC\x83", "\xC3\xB1"},        // tilde
      {"Y\xCC\x88", "\xC5\xB8"},        // diaeresis to the table's Ÿ
      {"a\xCC\x8A", "\xC3\xA5"},        // ring
      {"c\xCC\xA7", "\xC3\xA7"},        // cedilla
      {"z\xCC\x8C", "\xC5\xBE"},        // caron
      {"x\xCC\x80", "x\xCC\x80"},       // no such letter: left apart
      {"\xCC\x81"
       "a",
       "\xCC\x81"
       "a"},                                      // a mark before its letter
      {"\xC3\xA9\xCC\x81", "\xC3\xA9\xCC\x81"},   // a composed letter takes no second accent
      {"e\xCC\x81\xCC\x81", "\xC3\xA9\xCC\x81"},  // one accent per letter
      {"e\xFF\xCC\x81", "e\xFF\xCC\x81"},         // bytes that are not UTF-8 stay for the refusal
      {"e", "e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(composeAccents(c.utf8), c.composed);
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
      {"ab\xE4\xB8\xAD", 2},                // 中
      {"\xF0\x9F\x98\x80", 0},              // an emoji
      {"x\xC2\x80", 1},                     // U+0080 is not a Windows-1252 character (€ is 0x80)
      {"\xE2\x82", 0},                      // cut sequence
      {"a\xC0\xAF", 1},                     // overlong "/"
      {"\xED\xA0\x80", 0},                  // a surrogate
      {"ok\xFF", 2},                        // not UTF-8 at all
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
