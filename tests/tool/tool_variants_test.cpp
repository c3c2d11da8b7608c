// zembo variants: the texts pupils type instead of an answer, and the
// verdict the player's judge gives each of them.
#include <regex>
#include <set>

#include "text/cp1252.h"
#include "core/answer_forms.h"
#include "core/verdict.h"
#include "tool_support.h"
#include "build/variants.h"

namespace {

using Named = std::vector<std::pair<std::string, std::string>>;

Named variantsOf(const std::string& answer) {
  Named out;
  for (const AnswerVariant& v : answerVariants(answer)) out.push_back({v.name, v.text});
  return out;
}

// Vectors are compared element by element, so the table fixes the order of the slips and allows no
// extra ones. "42" has no letter, blank or accent to change, which leaves it the final dot.
TEST(AnswerVariants, EachSlipIsMadeOnceAndOnlyWhereTheAnswerAllowsIt) {
  // A hex escape takes in the hex digits that follow it, so literals are split where a letter from
  // A to F comes next: "\x9C" "f" is two characters, while "\x9Cf" would be one escape too large
  // for a char.
  const struct {
    std::string answer;  // Windows-1252
    Named variants;
    // clang-format off
  } cases[] = {
      {"Pays-Bas",
       {{"in capitals", "PAYS-BAS"},
        {"without hyphens", "PaysBas"},
        {"blank for hyphen", "Pays Bas"},
        {"letters swapped", "Pasy-Bas"},
        {"letter missing", "Pay-Bas"},
        {"letter doubled", "Payss-Bas"},
        {"final dot", "Pays-Bas."}}},
      {"L\x92Ha\xFF les R\xF4ses",
       {{"without accents", "L\x92Hay les Roses"},
        {"in capitals", "L\x92HA\x9F LES R\xD4SES"},
        {"keyboard apostrophe", "L'Ha\xFF les R\xF4ses"},
        {"doubled blank", "L\x92Ha\xFF  les R\xF4ses"},
        {"missing blank", "L\x92Ha\xFFles R\xF4ses"},
        {"letters swapped", "L\x92Ha\xFF lse R\xF4ses"},
        {"letter missing", "L\x92Ha\xFF le R\xF4ses"},
        {"letter doubled", "L\x92Ha\xFF less R\xF4ses"},
        {"final dot", "L\x92Ha\xFF les R\xF4ses."}}},
      {"\x9C" "uf",
       {{"in capitals", "\x8C" "UF"},
        {"oe and ae", "oeuf"},
        {"letters swapped", "\x9C" "fu"},
        {"letter missing", "\x9C" "f"},
        {"letter doubled", "\x9C" "uuf"},
        {"final dot", "\x9C" "uf."}}},
      {"\xAB" "A\xA0" "B\xBB",
       {{"keyboard quotes", "\"A\xA0" "B\""},
        {"plain blank", "\xAB" "A B\xBB"},
        {"letters swapped", "\xAB" "A\xA0" "B\xBB"},  // never two letters side by side: left out below
        {"letter missing", "\xAB" "A\xA0\xBB"},
        {"letter doubled", "\xAB" "A\xA0" "BB\xBB"},
        {"final dot", "\xAB" "A\xA0" "B\xBB."}}},
      {"42", {{"final dot", "42."}}},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Rows whose text equals the answer are dropped, as a slip that changes nothing must not be
    // offered. The quoted A and B repeats itself under "letters swapped", so five of its six rows
    // are expected.
    Named expected;
    for (const auto& v : c.variants)
      if (v.second != c.answer) expected.push_back(v);
    EXPECT_EQ(variantsOf(c.answer), expected) << cp1252ToUtf8(c.answer);
  }
}

using ToolVariants = ScratchTest;

// Every row of the command's tables: its heading's answer, the typed text and the verdict.
struct Row {
  std::string expected, typed, verdict;
};

// Reads the printed tables back. A heading sets the answer for the rows after it until the next
// heading; lines that match neither pattern are passed over, so a changed layout shows up as
// missing rows.
std::vector<Row> rowsOf(const std::string& out) {
  std::vector<Row> rows;
  std::istringstream lines(out);
  std::string line, expected;
  // Group 1 is the optional answer number, so the answer is m[2] with or without it. The raw
  // strings need the re delimiter because the patterns themselves hold )".
  const std::regex heading(R"re(^question \d+(, answer \d)?: "(.*)"$)re");
  // The name ends where two or more blanks come before a quote, so "final dot" with its single
  // blank stays whole. The quoted part is greedy, which lets the typed text hold quotes of its
  // own, as the "keyboard quotes" variant does.
  const std::regex row(R"re(^  \S.*?  +"(.*)"  +(\S.*)$)re");
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, m, heading)) expected = m[2];
    else if (std::regex_match(line, m, row)) rows.push_back({expected, m[1], m[2]});
  }
  return rows;
}

TEST_F(ToolVariants, EveryVerdictShownIsTheJudgesOwn) {
  const fs::path dir = quiz("q", "title = \"T\"\nkind = \"pictures\"\n"
                                 "[[question]]\nanswers = [\"Pays-Bas\", \"Amsterdam\"]\npicture = \"a.gif\"\n"
                                 "[[question]]\nanswers = [\"L\xE2\x80\x99\xC5\x93uvre d\xE2\x80\x99"
                                 "art\", \"Mus\xC3\xA9"
                                 "e du Louvre\"]\n"
                                 "picture = \"a.gif\"\n");
  const ToolRun run = runTool({"variants", dir.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Row> rows = rowsOf(run.out);
  // Four answers must give at least 20 rows. Without this floor, a table that rowsOf cannot read
  // would leave the loop below with nothing to check.
  ASSERT_GE(rows.size(), 20u) << run.out;
  std::set<std::string> verdicts;
  for (const Row& r : rows) {
    std::string expected, typed;
    size_t bad = 0;
    // The tool prints UTF-8 while the judge takes Windows-1252, so both texts are converted back,
    // and the judge's verdict goes the other way.
    ASSERT_TRUE(utf8ToCp1252(r.expected, expected, bad));
    ASSERT_TRUE(utf8ToCp1252(r.typed, typed, bad));
    EXPECT_EQ(r.verdict, cp1252ToUtf8(judgeAnswer(expected.c_str(), typed.c_str()))) << r.expected << " / " << r.typed;
    verdicts.insert(r.verdict);
  }
  EXPECT_GE(verdicts.size(), 3u) << "the table shows the judge's graded hints, not one word";
  EXPECT_NE(run.out.find("question 2, answer 1: \"L\xE2\x80\x99\xC5\x93uvre d\xE2\x80\x99"
                         "art\""),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("keyboard apostrophe"), std::string::npos);

  const ToolRun one = runTool({"variants", dir.string(), "--question", "2"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out.find("question 1"), std::string::npos) << one.out;
  EXPECT_NE(one.out.find("question 2, answer 2"), std::string::npos) << one.out;
  const ToolRun past = runTool({"variants", dir.string(), "--question", "3"});
  EXPECT_NE(past.status, 0);
  EXPECT_NE(past.err.find("no question 3; the quiz has 2"), std::string::npos) << past.err;
}

// With accept and accents = "ignore", each verdict is the player's over the
// answer and its variants, accents ignored; the heading says both.
TEST_F(ToolVariants, VerdictsFollowTheAcceptedVariantsAndTheQuizsAccents) {
  const struct {
    const char* accents;
    Accents judged;
    const char* notes;
    // clang-format off
  } cases[] = {
      {"", Accents::Count, "accepted as well: \"Lutetia\", \"Lut\xC3\xA8" "ce la romaine\"\n"},
      {"accents = \"ignore\"\n", Accents::Ignore,
       "accepted as well: \"Lutetia\", \"Lut\xC3\xA8" "ce la romaine\"; accents ignored\n"},
  };
  // clang-format on
  for (const auto& c : cases) {
    // The accents line is put before [[question]], since in TOML a key after that heading would
    // belong to the question.
    const fs::path dir = quiz("q", std::string("title = \"T\"\nkind = \"text\"\n") + c.accents +
                                       "[[question]]\nanswers = [\"Lut\xC3\xA8"
                                       "ce\"]\n"
                                       "accept = [\"Lutetia\", \"Lut\xC3\xA8"
                                       "ce la romaine\"]\n");
    const ToolRun run = runTool({"variants", dir.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // Heading and note are sought as one text, so the note must stand directly under the heading.
    // Its line break matters too: in the first case an added "; accents ignored" makes the search
    // fail.
    EXPECT_NE(run.out.find(std::string("question 1: \"Lut\xC3\xA8"
                                       "ce\"\n") +
                           c.notes),
              std::string::npos)
        << run.out;
    const std::vector<Row> rows = rowsOf(run.out);
    ASSERT_GE(rows.size(), 4u) << run.out;
    bool unaccented = false;
    for (const Row& r : rows) {
      std::string typed;
      size_t bad = 0;
      ASSERT_TRUE(utf8ToCp1252(r.typed, typed, bad));
      EXPECT_EQ(r.verdict, cp1252ToUtf8(judgeAnswerForms("Lut\xE8"
                                                         "ce",
                                                         "Lutetia|Lut\xE8"
                                                         "ce la romaine",
                                                         typed.c_str(), c.judged)
                                            .word))
          << r.typed;
      // This row tells the two settings apart: without its accent the answer is "BRAVO" when
      // accents are ignored and "Quasiment" when they count. The flag proves that such a row was
      // there.
      if (typed == "Lutece") {
        unaccented = true;
        EXPECT_EQ(r.verdict, c.judged == Accents::Ignore ? "BRAVO" : "Quasiment") << c.accents;
      }
    }
    EXPECT_TRUE(unaccented) << run.out;
  }
  // "Rome" has no accent, so no "without accents" row is due, and the word "accents" must be
  // absent from the whole output.
  const fs::path plain = quiz("plain", "title = \"T\"\nkind = \"text\"\n[[question]]\nanswers = [\"Rome\"]\n");
  const ToolRun run = runTool({"variants", plain.string()});
  EXPECT_EQ(run.out.find("accepted as well"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("accents"), std::string::npos) << run.out;
}

}  // namespace
