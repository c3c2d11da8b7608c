// Verdict words: the graded hints, their order, their length boundaries (the
// case table in tests/fixtures/verdicts.tsv and families built here), and the
// string operations under them.
#include "core/verdict.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string idea() { return verdict::kSomeIdea; }

// The word, and answerMatches agreeing with it: the reveal asks the latter.
void expectWord(const char* expected, const char* typed, const std::string& word) {
  EXPECT_EQ(judgeAnswer(expected, typed), word) << "expected \"" << expected << "\", typed \"" << typed << "\"";
  EXPECT_EQ(answerMatches(expected, typed), word == "BRAVO")
      << "expected \"" << expected << "\", typed \"" << typed << "\"";
}

// One case of tests/fixtures/verdicts.tsv, its texts unescaped to bytes.
struct TableCase {
  int line;
  std::string expected, typed, word;
};

// \xHH, \t and \\ as the table writes them; false on anything else.
bool unescape(const std::string& field, std::string& out) {
  out.clear();
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
    } else if (i + 1 < field.size() && (field[i + 1] == 't' || field[i + 1] == '\\')) {
      out += field[++i] == 't' ? '\t' : '\\';
    } else if (i + 3 < field.size() && field[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(field[i + 2])) &&
               std::isxdigit(static_cast<unsigned char>(field[i + 3]))) {
      out += static_cast<char>(std::stoi(field.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

std::vector<TableCase> verdictTable() {
  std::ifstream in(std::string(ZEMBO_ROOT) + "/tests/fixtures/verdicts.tsv", std::ios::binary);
  std::vector<TableCase> cases;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (text.empty() || text[0] == '#') continue;
    std::vector<std::string> fields;
    for (size_t from = 0;;) {
      const size_t tab = text.find('\t', from);
      fields.push_back(text.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    TableCase c{line, "", "", ""};
    if (fields.size() < 3 || !unescape(fields[0], c.expected) || !unescape(fields[1], c.typed) ||
        !unescape(fields[2], c.word)) {
      ADD_FAILURE() << "verdicts.tsv line " << line << " is not expected TAB typed TAB verdict: " << text;
      continue;
    }
    cases.push_back(c);
  }
  return cases;
}

// The shared case table, which the web judge's test reads too.
TEST(Verdict, WordsOfTheCaseTable) {
  const std::vector<TableCase> cases = verdictTable();
  ASSERT_GE(cases.size(), 40u) << "tests/fixtures/verdicts.tsv lost its rows";
  for (const TableCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "verdicts.tsv line " << c.line);
    expectWord(c.expected.c_str(), c.typed.c_str(), c.word);
  }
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
  struct Case {
    const char* input;
    const char* trimmed;
    const char* folded;
  };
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
  struct Case {
    const char* a;
    const char* b;
    int d;
  };
  const Case cases[] = {
      {"", "", 0},         {"", "abc", 3},  {"abc", "", 3},    {"kitten", "sitting", 3},
      {"flaw", "lawn", 2}, {"AB", "BA", 2}, {"abc", "abc", 0}, {"\xE9", "\xC9", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(editDistance(c.a, c.b), c.d) << c.a << " / " << c.b;
  std::string a(259, 'a');
  EXPECT_EQ(editDistance(a.c_str(), std::string(259, 'b').c_str()), 259);
}

TEST(StringOperations, SortLettersOrdersBytesUnsigned) {
  std::string s = "b\xE9"
                  "a!A";
  sortLetters(s.data());
  EXPECT_EQ(s, "!Aab\xE9");
}

TEST(StringOperations, ContainmentScan) {
  struct Case {
    const char* expected;
    const char* typed;
    int result;
  };
  const Case cases[] = {
      {"PARIS", "XPARISX", 2},
      {"PARIS", "PARIS", 2},  // equal lengths are not exchanged
      {"PARISIEN", "RISI", -2},
      {"AAB", "XXAAAB", 2},  // behind a broken run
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
