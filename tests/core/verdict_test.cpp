// Verdict words: the graded hints, their order, their length boundaries, and
// the string operations under them.
#include "core/verdict.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string idea() { return verdict::kSomeIdea; }

// The word, and answerMatches agreeing with it: the reveal asks the latter.
void expectWord(const char* expected, const char* typed, const std::string& word) {
  EXPECT_EQ(judgeAnswer(expected, typed), word) << "expected \"" << expected << "\", typed \"" << typed << "\"";
  EXPECT_EQ(answerMatches(expected, typed), word == "BRAVO") << "expected \"" << expected << "\", typed \"" << typed << "\"";
}

TEST(Verdict, WordsForTypicalAnswers) {
  struct Case { const char* expected; const char* typed; std::string word; };
  const Case cases[] = {
      {"Paris", "", "?"},
      {"Paris", "    ", "?"},
      {"", " ", "?"},
      {"Paris", "  paris ", "BRAVO"},
      {"Paris", "PARIS", "BRAVO"},
      {"PARIS", "PARSI", "Anagramme"},
      {"AB", "BA", "Anagramme"},
      {"PARIS", "PARI", "Quasiment"},
      {"PARIS", "PARIS FRANCE", "Trop long"},
      {"A", "ABCD", "Trop long"},
      {"ananas", "BANANAS!!!", "Trop long"},
      {"ABCDEFGHIJKL", "ABCDEFGHI", "Trop court"},  // 75 %
      {"ABCDEFGHIJ", "ABCDEFG", "pas loin"},        // exactly 70 %
      {"ABCDEFGHIJ", "ABCDE", "FAUX"},              // exactly 50 %
      {"ABCDEFGHI", "ABC", "FAUX"},                 // nine letters get no length hint
      {"ABCDEFGHI", "ABCDEF", "FAUX"},              // not even at 66 %
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMXYZ", idea()},  // 81.25 %
      {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLXYZ", "FAUX"},    // exactly 80 %
      {"", "A", "Quasiment"},
      {"", "AB", "Presque"},
      {"", "ABC", "FAUX"},
      {"Paris", "\tParis", "Quasiment"},  // only blanks are trimmed
      {"PARIS", "PAR", "Presque"},        // two missing letters stop before the length hints
      {"AB-CD", "ab-cd", "BRAVO"},
      {"AB-CD", "AB CD", "Quasiment"},    // inner blanks and signs count
      {"l'\xEEle", "l \xEEle", "Quasiment"},
      {"\xE9t\xE9", "ETE", "Presque"},        // accents count: été / ETE
      {"\xE9t\xE9", "\xC8T\xC8", "Presque"},  // È is not É
      {"Stra\xDF" "e", "STRASSE", "Presque"},  // ß has no capital
      {"\xFF" "a", "\xDF" "A", "Quasiment"},  // ÿ folds to Ÿ, never to ß
      {"\xB5m", "\x95M", "Quasiment"},        // µ has no capital either
      {"2\xF7" "3", "2\xD7" "3", "Quasiment"},  // ÷ and × are no letters
  };
  for (const auto& c : cases) expectWord(c.expected, c.typed, c.word);
}

// Where a judge that folded a..z only, scanned without stepping back after a
// broken run, or trimmed the typed text alone gave other words.
TEST(Verdict, AccentedCapitalsOverlapsAndStoredBlanks) {
  struct Case { const char* expected; const char* typed; std::string word; };
  const Case cases[] = {
      {"\xE9t\xE9", "\xC9T\xC9", "BRAVO"},                // été / ÉTÉ
      {"\xE9l\xE9phant", "\xC9l\xE9phant", "BRAVO"},      // Éléphant
      {"\x9C" "uf", "\x8C" "UF", "BRAVO"},                // ŒUF
      {"Ni\xE7" "ois", "NI\xC7OIS", "BRAVO"},             // Ç
      {"\x9A\x9E\xFF\xFE", "\x8A\x8E\x9F\xDE", "BRAVO"},  // š ž ÿ þ / Š Ž Ÿ Þ
      {"AAB", "XXAAAB", "Trop long"},                     // behind the broken run AA
      {"ananas", "BANANANAS", "Trop long"},
      {"ABCABCABD", "xABCABCABCABDx", "Trop long"},
      {"ABABABACXXXXXXXX", "ABABACXXXXXX", "Trop court"},  // 12 of 16, behind ABABA
      {"Lima ", "Lima", "BRAVO"},
      {"  Lima", " lima  ", "BRAVO"},
      {"Paris ", "Pari", "Quasiment"},
      {"   ", "x", "Quasiment"},  // an answer of blanks is an empty one
  };
  for (const auto& c : cases) expectWord(c.expected, c.typed, c.word);
}

TEST(Verdict, InputsAreLeftUnchanged) {
  char expected[] = "paris";
  char typed[] = "  rome ";
  judgeAnswer(expected, typed);
  EXPECT_STREQ(expected, "paris");
  EXPECT_STREQ(typed, "  rome ");
}

// A prefix of the expected answer, at least three letters short, over every
// expected length: the single-precision tests must agree with their integer
// forms at each side of the 70 % and 50 % lines.
TEST(Verdict, LengthHintsFollowTheirBoundariesAtEveryLength) {
  std::string alphabet;
  for (int i = 0; i < 259; ++i) alphabet += static_cast<char>('A' + i % 26);
  for (int la = 10; la <= 259; ++la) {
    std::string expected = alphabet.substr(0, la);
    for (int lb : {7 * la / 10, 7 * la / 10 + 1, la / 2, la / 2 + 1}) {
      if (lb < 1 || lb > la - 3) continue;
      std::string word = 10 * lb > 7 * la ? "Trop court" : 2 * lb > la ? "pas loin" : "FAUX";
      EXPECT_EQ(judgeAnswer(expected.c_str(), alphabet.substr(0, lb).c_str()), word) << la << " " << lb;
    }
  }
}

// Same length, the last d letters replaced by a digit the answer lacks: the
// distance is d and the likeness (L - d) / L sits on each side of 80 %.
TEST(Verdict, LikenessFollowsItsBoundaryAtEveryLength) {
  std::string alphabet;
  for (int i = 0; i < 259; ++i) alphabet += static_cast<char>('A' + i % 26);
  for (int d = 3; 5 * d + 1 <= 259; ++d) {
    for (int length : {5 * d, 5 * d + 1}) {
      std::string expected = alphabet.substr(0, length);
      std::string typed = expected.substr(0, length - d) + std::string(d, '1');
      std::string word = length > 5 * d ? idea() : "FAUX";
      EXPECT_EQ(judgeAnswer(expected.c_str(), typed.c_str()), word) << length << " " << d;
    }
  }
}

TEST(Verdict, TextsLongerThan259AreJudgedOnTheirFirst259Bytes) {
  std::string answer(259, 'Q');
  EXPECT_EQ(judgeAnswer(answer.c_str(), (answer + "XYZ").c_str()), std::string("BRAVO"));
  EXPECT_EQ(judgeAnswer((answer + "ABC").c_str(), answer.c_str()), std::string("BRAVO"));
  std::string worst(400, 'z');
  EXPECT_EQ(judgeAnswer(worst.c_str(), std::string(400, 'y').c_str()), std::string("FAUX"));
}

TEST(StringOperations, TrimAndFoldCase) {
  struct Case { const char* input; const char* trimmed; const char* folded; };
  const Case cases[] = {
      {"  a b  ", "a b", "  A B  "},
      {"", "", ""},
      {"   ", "", "   "},
      {"\tx\t", "\tx\t", "\tX\t"},
      {"az{`@\xE9\xC9", "az{`@\xE9\xC9", "AZ{`@\xC9\xC9"},
  };
  for (const auto& c : cases) {
    std::string t = c.input;
    trimBlanks(t.data());
    EXPECT_STREQ(t.c_str(), c.trimmed) << "[" << c.input << "]";
    std::string u = c.input;
    foldCase(u.data());
    EXPECT_STREQ(u.c_str(), c.folded) << "[" << c.input << "]";
  }
}

// Every byte: the small letters of Windows-1252 become their capitals, and
// every other byte, capitals included, stays itself.
TEST(StringOperations, FoldCaseMapsEverySmallLetterToItsCapitalAndNothingElse) {
  std::string small = "\x9A\x9C\x9E\xFF";
  std::string capital = "\x8A\x8C\x8E\x9F";
  for (int c = 'a'; c <= 'z'; ++c) small += static_cast<char>(c), capital += static_cast<char>(c - 'a' + 'A');
  for (int c = 0xE0; c <= 0xFE; ++c)
    if (c != 0xF7) small += static_cast<char>(c), capital += static_cast<char>(c - 0x20);
  for (int byte = 1; byte < 256; ++byte) {
    char s[2] = {static_cast<char>(byte), '\0'};
    foldCase(s);
    size_t at = small.find(static_cast<char>(byte));
    const int expected = at == std::string::npos ? byte : static_cast<unsigned char>(capital[at]);
    EXPECT_EQ(static_cast<unsigned char>(s[0]), expected) << "byte 0x" << std::hex << byte;
  }
}

TEST(StringOperations, EditDistance) {
  struct Case { const char* a; const char* b; int d; };
  const Case cases[] = {
      {"", "", 0}, {"", "abc", 3}, {"abc", "", 3}, {"kitten", "sitting", 3},
      {"flaw", "lawn", 2}, {"AB", "BA", 2}, {"abc", "abc", 0}, {"\xE9", "\xC9", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(editDistance(c.a, c.b), c.d) << c.a << " / " << c.b;
  std::string a(259, 'a');
  EXPECT_EQ(editDistance(a.c_str(), std::string(259, 'b').c_str()), 259);
}

TEST(StringOperations, SortLettersOrdersBytesUnsigned) {
  std::string s = "b\xE9" "a!A";
  sortLetters(s.data());
  EXPECT_EQ(s, "!Aab\xE9");
}

TEST(StringOperations, ContainmentScan) {
  struct Case { const char* expected; const char* typed; int result; };
  const Case cases[] = {
      {"PARIS", "XPARISX", 2},
      {"PARIS", "PARIS", 2},      // equal lengths are not exchanged
      {"PARISIEN", "RISI", -2},
      {"AAB", "XXAAAB", 2},       // behind a broken run
      {"ANANAS", "BANANANAS", 2},
      {"BANANANAS", "ANANAS", -2},
      {"BANANANAS", "ANANASX", 0},
      {"ABAB", "ABABAB", 2},
      {"PARIS", "ROMEXX", 0},
      {"", "ABC", 1},
      {"ABC", "", -1},
  };
  for (const auto& c : cases) {
    std::string e = c.expected, t = c.typed;
    EXPECT_EQ(testContainment(e.data(), t.data()), c.result) << c.expected << " / " << c.typed;
  }
}

}  // namespace
