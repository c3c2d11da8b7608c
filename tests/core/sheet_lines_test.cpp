// The answer sheet's name rules and its line reader.
#include "core/sheet_lines.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

namespace {

// Table-driven checks of the text helpers for the answer sheet: deriving its file name from a
// module path, deriving a temporary name from that, and splitting its bytes into lines. The name
// tests hand each helper a 260-byte buffer, room for 259 characters and the terminator. The line
// tests share one pattern: a position starts at 0, and each readSheetLine call takes one line from
// there and moves the position on, so the calls must run in order on the same bytes.
TEST(SheetName, LastThreeCharactersOfTheFileNameBecomeTxt) {
  struct Case {
    std::string path;
    std::string name;
  };
  // The cut counts characters and ignores the dot: "Redazi.ex" loses ".ex" and gives "Redazitxt",
  // while "Redazi" loses "azi" and gives "Redtxt". Names of three characters or fewer leave just
  // "txt". The 300-letter name ends as 256 letters plus "txt", 259 in all.
  const Case cases[] = {
      {"C:\\Jeux\\Redazi.exe", "Redazi.txt"},
      {"C:\\Jeux\\Redazi.ex", "Redazitxt"},
      {"C:\\Jeux\\Redazi", "Redtxt"},
      {"Redazi.exe", "Redazi.txt"},
      {"C:\\a.b\\quiz.EXE", "quiz.txt"},
      {"C:\\x\\abc", "txt"},
      {"C:\\x\\ab", "txt"},
      {"C:\\x\\", "txt"},
      {"", "txt"},
      {"C:\\" + std::string(300, 'n'), std::string(256, 'n') + "txt"},
  };
  for (const auto& c : cases) {
    char name[260];
    // Filled with non-zero bytes so that a terminator the helper failed to write is not hidden by
    // a zero already there.
    std::memset(name, '#', sizeof name);
    sheetNameFromModulePath(c.path.c_str(), name);
    EXPECT_EQ(std::string(name), c.name) << c.path;
  }
}

std::vector<std::string> readLines(const std::string& sheet, int count) {
  std::vector<uint8_t> bytes(sheet.begin(), sheet.end());  // exact size, not terminated
  std::vector<std::string> lines;
  uint32_t position = 0;
  // Keeps asking after the sheet is used up: a read at the end must give an empty line and leave
  // the position within the size.
  for (int i = 0; i < count; ++i) {
    char line[260];
    readSheetLine(bytes.data(), static_cast<uint32_t>(bytes.size()), &position, line);
    lines.push_back(line);
    EXPECT_LE(position, bytes.size());
  }
  return lines;
}

TEST(SheetLines, CrLfLoneLfLoneCrAndCrsBeforeLfEachEndOneLine) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string sheet;
    Lines lines;
  };
  // Each sheet is read four times, so short ones are padded with empty lines. In
  // "Paris\r\r\rRome\r\r" the first CR ends Paris and the next two give empty lines, making Rome
  // the fourth. The sheet with a zero byte needs its explicit length of 8, or the string would
  // stop at "Pa".
  const Case cases[] = {
      {"CR LF", "Paris\r\n\r\nRome\r\n", {"Paris", "", "Rome", ""}},
      {"no final line end", "Paris\r\nRome", {"Paris", "Rome", "", ""}},
      {"lone LF", "Paris\nRome\n\nOslo\n", {"Paris", "Rome", "", "Oslo"}},
      {"lone CR", "Paris\rRome\r\rOslo\r", {"Paris", "Rome", "", "Oslo"}},
      {"mixed", "Paris\r\nRome\nOslo\rBerne", {"Paris", "Rome", "Oslo", "Berne"}},
      {"LF then CR: two ends", "Paris\n\rRome", {"Paris", "", "Rome", ""}},
      {"CR CR LF: one end", "Paris\r\r\nRome\r\r\n", {"Paris", "Rome", "", ""}},
      {"a run of CRs before LF: one end", "Paris\r\r\r\r\nRome", {"Paris", "Rome", "", ""}},
      {"CRs that no LF follows: an end each", "Paris\r\r\rRome\r\r", {"Paris", "", "", "Rome"}},
      {"CRs then LF after a text", "Paris\r\rx\r\r\n", {"Paris", "", "x", ""}},
      {"CR LF LF: an empty line", "Paris\r\n\nRome\n", {"Paris", "", "Rome", ""}},
      {"ends at the very last byte", "Paris\r", {"Paris", "", "", ""}},
      {"zero bytes add nothing", std::string("Pa\0ris\r\n", 8), {"Paris", "", "", ""}},
      {"empty sheet", "", {"", "", "", ""}},
      {"accents kept", "\xE9t\xE9\n", {"\xE9t\xE9", "", "", ""}},
      {"long line cut, its rest skipped",
       std::string(300, 'w') + "\nnext\r\n",
       {std::string(259, 'w'), "next", "", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(readLines(c.sheet, 4), c.lines) << c.name;
}

// A sheet of CR CR LF lines, as a text-mode copy of a CR LF sheet writes it,
// reads as the sheet it was copied from, every line of it.
TEST(SheetLines, ACrCrLfSheetReadsWhole) {
  std::string sheet;
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    expected.push_back(i % 3 == 0 ? "" : "r\xE9ponse " + std::to_string(i));
    sheet += expected.back() + "\r\r\n";
  }
  // The 41st read falls past the last line end and gives an empty line.
  expected.push_back("");
  EXPECT_EQ(readLines(sheet, 41), expected);
}

// A long run of CRs costs each line a step, not a walk to the run's end.
TEST(SheetLines, ALongRunOfCrsIsReadInLinearTime) {
  const std::vector<uint8_t> bytes(std::vector<uint8_t>(1u << 20, '\r'));
  uint32_t position = 0, lines = 0;
  char line[260];
  // Ends only because each call moves the position; rescanning the run of 1,048,576 CRs for every
  // line would take about 2^39 steps.
  while (position < bytes.size()) {
    readSheetLine(bytes.data(), static_cast<uint32_t>(bytes.size()), &position, line);
    ++lines;
    ASSERT_EQ(line[0], '\0');
  }
  EXPECT_EQ(lines, bytes.size());
}

TEST(SheetTemporaryName, IsTheSheetNameWithASuffixOfItsOwnWithin259Bytes) {
  struct Case {
    std::string sheet;
    std::string name;
  };
  // The suffix takes 10 bytes, so a 259-byte sheet name is cut to 249 before it is added. Cutting
  // the joined text at 259 instead would give back the sheet's own name.
  const Case cases[] = {
      {"Redazi.txt", "Redazi.txt.zembo.tmp"},
      {"txt", "txt.zembo.tmp"},
      {std::string(259, 'n'), std::string(249, 'n') + ".zembo.tmp"},
  };
  for (const auto& c : cases) {
    char name[260];
    std::memset(name, '#', sizeof name);
    sheetTemporaryName(c.sheet.c_str(), name);
    EXPECT_EQ(std::string(name), c.name) << c.sheet;
  }
}

}  // namespace
