// The table reader: the dialects spreadsheets save, quoting, and the files it refuses.
#include <gtest/gtest.h>

#include "text/csv.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

using Rows = std::vector<std::vector<std::string>>;

// Keeps just the fields of each record, so a whole table can be compared with a nested list; the
// line numbers have their own test below.
Rows rowsOf(const CsvTable& table) {
  Rows rows;
  for (const CsvRecord& r : table.records) rows.push_back(r.fields);
  return rows;
}

// Each case fixes the separator, the encoding name and the rows together, since a wrong guess in
// one of the first two would garble the third.
TEST(Csv, ReadsEachDialectSpreadsheetsSave) {
  struct Case {
    const char* what;
    std::string bytes;
    char separator;  // given, or 0 to find
    // What table.separator must hold afterwards. It stays 0 when the first line offers no
    // separator, and then a later "Paris, France" is kept as one field.
    char found;
    const char* encoding;
    // Expected fields are UTF-8 whatever the input was: the Windows-1252 byte E8 comes back as C3
    // A8. A doubled quote becomes one, and CR LF inside quotes becomes LF. An empty line gives a
    // record with one empty field, while the final line end adds no record.
    Rows rows;
    // clang-format off
  } cases[] = {
      {"Excel CSV UTF-8: BOM, semicolons, CR LF", "\xEF\xBB\xBFr\xC3\xA9ponse;question\r\nAth\xC3\xA8nes;Gr\xC3\xA8" "ce\r\n",
       0, ';', "UTF-8 with a byte-order mark", {{"r\xC3\xA9ponse", "question"}, {"Ath\xC3\xA8nes", "Gr\xC3\xA8" "ce"}}},
      {"Windows-1252, commas, LF, no final line end", "answer,text\nAth\xE8nes,Gr\xE8" "ce", 0, ',', "Windows-1252",
       {{"answer", "text"}, {"Ath\xC3\xA8nes", "Gr\xC3\xA8" "ce"}}},
      {"Windows-1252 euro and curly apostrophe", "answer\nl\x92" "euro \x80\n", 0, 0, "Windows-1252",
       {{"answer"}, {"l\xE2\x80\x99" "euro \xE2\x82\xAC"}}},
      {"tabs, lone CR line ends (old Mac)", "answer\ttext\rRome\tItalie\r", 0, '\t', "UTF-8",
       {{"answer", "text"}, {"Rome", "Italie"}}},
      {"a .tsv keeps commas and semicolons in texts", "answer\ttext\nRome\tItalie, Europe; sud\n", '\t', '\t', "UTF-8",
       {{"answer", "text"}, {"Rome", "Italie, Europe; sud"}}},
      {"quoted: doubled quotes, separators, line breaks",
       "answer;text\r\n\"Le \"\"Louvre\"\"\";\"un; deux\r\ntrois\"\r\n", 0, ';', "UTF-8",
       {{"answer", "text"}, {"Le \"Louvre\"", "un; deux\ntrois"}}},
      {"blanks around unquoted values go, quoted ones stay", "answer , text\n Paris ,\" France \"\n", 0, ',', "UTF-8",
       {{"answer", "text"}, {"Paris", " France "}}},
      {"empty fields, a trailing separator and an empty line", "a;b;\n;x;\n\n", 0, ';', "UTF-8",
       {{"a", "b", ""}, {"", "x", ""}, {""}}},
      {"one column: nothing is split", "answer\nParis, France\n", 0, 0, "UTF-8", {{"answer"}, {"Paris, France"}}},
      {"the most frequent separator of the first line wins", "a;b;c,d\n1;2;3,4\n", 0, ';', "UTF-8",
       {{"a", "b", "c,d"}, {"1", "2", "3,4"}}},
      {"a separator inside a quoted header name does not count", "\"a,b\";c\n1;2\n", 0, ';', "UTF-8",
       {{"a,b", "c"}, {"1", "2"}}},
      {"empty file", "", 0, 0, "UTF-8", {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    CsvTable table;
    std::string error;
    // A refusal ends the whole test here, because the checks below would only compare an unusable
    // table.
    ASSERT_TRUE(readCsv(bytesOf(c.bytes), c.separator, table, error)) << c.what << ": " << error;
    EXPECT_EQ(table.separator, c.found) << c.what;
    EXPECT_STREQ(table.encoding, c.encoding) << c.what;
    EXPECT_EQ(rowsOf(table), c.rows) << c.what;
  }
}

TEST(Csv, RecordsKnowTheLineTheyStartOn) {
  CsvTable table;
  std::string error;
  ASSERT_TRUE(readCsv(bytesOf("answer;text\n\"Paris\";\"two\nlines\"\nRome;x\n"), 0, table, error)) << error;
  // Must stop the test on a mismatch, as records[2] is indexed below.
  ASSERT_EQ(table.records.size(), 3u);
  EXPECT_EQ(table.records[1].line, 2);
  EXPECT_EQ(table.records[2].line, 4);
}

TEST(Csv, RefusesWhatItCannotReadWithTheLine) {
  struct Case {
    std::string bytes;
    const char* says;
    // clang-format off
  } cases[] = {
      {"answer\nParis\n\"Rome\n\nBerlin\n", "line 3: a quoted text is not closed"},
      {"\xFF\xFE" "a\0n\0", "UTF-16"},
      {"\xFE\xFF\0a", "UTF-16"},
  };
  // clang-format on
  for (const Case& c : cases) {
    CsvTable table;
    std::string error;
    EXPECT_FALSE(readCsv(bytesOf(c.bytes), 0, table, error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
