// Judging against an answer and its accepted variants, with accents counted
// or ignored: the verdict, the form a right answer is rewritten with, and the
// one table of base letters.
#include "core/answer_forms.h"
#include "core/quiz_extensions_write.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the answer judge over typed texts and checks the word it gives, whether a form matched, and
// which stored form comes back. A row's variants are joined into one string, and judgeAnswerForms
// and answerFormsMatch both read that same string, so the two have to agree. A second test ties
// the judge without variants to plain judgeAnswer. The last one leaves the judge aside and checks
// the letter table under it, byte by byte. Letters beyond ASCII are written as single-byte hex
// escapes.
constexpr Accents kCount = Accents::Count;
constexpr Accents kIgnore = Accents::Ignore;

TEST(AnswerForms, VerdictAndMatchedFormOverTheAnswerAndItsVariants) {
  struct Case {
    const char* name;
    const char* expected;
    // Order counts: the answer is tried before its variants, and they in list order. With "Paris"
    // and the variant "paris", typing "PARIS" gives back "Paris".
    std::vector<std::string> variants;
    const char* typed;
    Accents accents;
    std::string word;
    const char* matched;  // the stored form a BRAVO rewrites the box with
  };
  // Each of these bytes folds to the two letters "oe", so the folded answer would be 518 letters
  // long and has to be cut.
  const std::string oe259(259, '\x9C');
  std::string typedOe;
  while (typedOe.size() + 2 <= 259) typedOe += "oe";
  // The loop stops at 129 pairs, 258 bytes. This lone "o" makes 259 and stands for the pair cut in
  // half at the end of the folded answer.
  typedOe += "o";
  // clang-format off
  const Case cases[] = {
      {"variant typed", "vingt et un", {"21"}, "21", kCount, "BRAVO", "21"},
      {"variant typed with blanks and another case", "Athenes", {"Ath\xE8nes"}, "  ATH\xC8NES ", kCount, "BRAVO",
       "Ath\xE8nes"},
      {"answer first when both match", "Paris", {"paris"}, "PARIS", kCount, "BRAVO", "Paris"},
      {"first matching variant", "x", {"l'\xEEle", "L'\xCELE"}, "l'\xEEle", kCount, "BRAVO", "l'\xEEle"},
      {"near miss of a variant", "Paris", {"Lutetia"}, "Lutecia", kCount, "Quasiment", nullptr},
      {"best over the forms: the answer's anagram beats a variant's near miss", "PARIS", {"PARSIX"}, "PARSI", kCount,
       "Anagramme", nullptr},
      {"best over the forms: a variant's hint beats the answer's FAUX", "ABCDEFGHIJKL", {"zz"}, "ABCDEFGHI", kCount,
       "Trop court", nullptr},
      {"best over the forms: FAUX only when every form says it", "chat", {"chien"}, "oiseau", kCount, "FAUX", nullptr},
      {"nothing typed", "chat", {"chien"}, "   ", kCount, "?", nullptr},
      {"no variants", "chat", {}, "chats", kCount, "Quasiment", nullptr},
      {"accents counted", "Ath\xE8nes", {}, "athenes", kCount, "Quasiment", nullptr},
      {"accents ignored", "Ath\xE8nes", {}, "athenes", kIgnore, "BRAVO", "Ath\xE8nes"},
      {"accents ignored on the typed side too", "Athenes", {}, "ATH\xC8NES", kIgnore, "BRAVO", "Athenes"},
      {"accents ignored, rewritten with the variant as stored", "x", {"\xC9t\xE9"}, "ete", kIgnore, "BRAVO",
       "\xC9t\xE9"},
      {"cedilla", "Fran\xE7" "ais", {}, "FRANCAIS", kIgnore, "BRAVO", "Fran\xE7" "ais"},
      {"oe ligature", "\x9C" "uf", {}, "oeuf", kIgnore, "BRAVO", "\x9C" "uf"},
      {"OE ligature", "\x8C" "UVRE", {}, "oeuvre", kIgnore, "BRAVO", "\x8C" "UVRE"},
      {"ae ligature", "C\xE6sar", {}, "caesar", kIgnore, "BRAVO", "C\xE6sar"},
      {"sharp s", "Stra\xDF" "e", {}, "STRASSE", kIgnore, "BRAVO", "Stra\xDF" "e"},
      {"s caron and y diaeresis", "\x9A\xFF", {}, "SY", kIgnore, "BRAVO", "\x9A\xFF"},
      {"ligature counted", "\x9C" "uf", {}, "oeuf", kCount, "Presque", nullptr},
      {"hints on the folded forms", "\xC9l\xE9phant", {}, "elephnat", kIgnore, "Anagramme", nullptr},
      {"hints on the folded forms, counted", "\xC9l\xE9phant", {}, "elephnat", kCount, "FAUX", nullptr},
      {"a sign is no accent", "5 \x80", {}, "5 E", kIgnore, "Quasiment", nullptr},
      {"grown past 259 bytes: judged on its first 259", oe259.c_str(), {}, typedOe.c_str(), kIgnore, "BRAVO",
       oe259.c_str()},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Kept in a named string because both calls below read it through c_str(), which is valid only
    // while the string lives.
    const std::string list = joinForms(c.variants);
    const FormsVerdict v = judgeAnswerForms(c.expected, list.c_str(), c.typed, c.accents);
    EXPECT_EQ(v.word, c.word) << c.name;
    EXPECT_EQ(v.matched, c.matched != nullptr) << c.name;
    // A null matched stands for "no form", and the form handed back must then be empty, not the
    // nearest miss.
    EXPECT_EQ(std::string(v.form), c.matched ? c.matched : "") << c.name;
    // The yes-or-no question must agree with BRAVO alone: a "Quasiment" counts as no match.
    EXPECT_EQ(answerFormsMatch(c.expected, list.c_str(), c.typed, c.accents), c.matched != nullptr) << c.name;
  }
}

TEST(AnswerForms, NoVariantsIsTheJudgeItself) {
  for (const char* typed : {"Paris", "pari", "PARSI", "", "Lyon"}) {
    // A null list and an empty one both mean "no variants". The std::string makes this a
    // comparison of characters, not of addresses.
    EXPECT_EQ(std::string(judgeAnswerForms("Paris", nullptr, typed, kCount).word), judgeAnswer("Paris", typed))
        << typed;
    EXPECT_EQ(std::string(judgeAnswerForms("Paris", "", typed, kCount).word), judgeAnswer("Paris", typed)) << typed;
  }
}

// Every accented letter has a base of plain letters, and a small letter and
// its capital fold to the same base once case is folded too.
TEST(AnswerForms, EveryAccentedLetterHasOneBaseWhateverItsCase) {
  // An int counter, since an unsigned char would wrap from 0xFF to 0 and the loop would not end.
  for (int c = 0xC0; c <= 0xFF; ++c) {
    // These two signs sit in the middle of the letter range, so a table filled by range alone
    // would wrongly give them letters.
    if (c == 0xD7 || c == 0xF7) {
      EXPECT_EQ(baseLetters(static_cast<unsigned char>(c)), nullptr) << "times and division signs";
      continue;
    }
    const char* base = baseLetters(static_cast<unsigned char>(c));
    // ASSERT, not EXPECT: the next line reads through the pointer.
    ASSERT_NE(base, nullptr) << std::hex << c;
    // A base may be longer than one letter, as "ss" for 0xDF, so the whole string is walked.
    for (const char* p = base; *p; ++p) EXPECT_TRUE((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')) << c;
  }
  // Capital first, then small. The distance between them varies (0x10, 0x20, and 0x60 for 0x9F and
  // 0xFF), so no single offset could replace the list.
  const unsigned char pairs[][2] = {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}, {0xC0, 0xE0},
                                    {0xC6, 0xE6}, {0xC7, 0xE7}, {0xD0, 0xF0}, {0xD8, 0xF8}, {0xDE, 0xFE}};
  for (const auto& pair : pairs) {
    char big[kJudgedTextSize] = {static_cast<char>(pair[0]), 0};
    char small[kJudgedTextSize] = {static_cast<char>(pair[1]), 0};
    // Source and destination are the same array, so folding in place has to work even where one
    // byte grows into two letters.
    judgedForm(big, big, kIgnore);
    judgedForm(small, small, kIgnore);
    EXPECT_STREQ(big, small) << std::hex << int(pair[0]);
  }
  // The list holds plain chars, where '\x80' may be negative; the loop variable turns it back into
  // the byte 0x80.
  for (unsigned char c : {'a', 'Z', '1', ' ', '\'', '\x80', '\x92', '\xA0', '\xB5', '\xAA'}) {
    EXPECT_EQ(baseLetters(c), nullptr) << int(c);
  }
}

}  // namespace
