// zembo grade: hand-made answer sheets judged with the player's rules, the
// score and code of each, the share that solved each question, and the CSV.
#include "tool_support.h"

namespace {

using namespace fixture;

// Each test builds a quiz exe, writes sheets byte for byte and runs the tool on them, all under
// scratch. The helpers check with EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value. A failed build or run is therefore recorded and the test goes on
// with whatever path or text it got.
class ToolGrade : public ScratchTest {
 protected:
  // The name serves both the quiz source and the exe, so a second call with the same name in one
  // test builds to the same path.
  fs::path exe(const std::string& name, const std::string& toml, const std::map<std::string, std::string>& files = {}) {
    const fs::path out = scratch / (name + ".exe");
    const ToolRun run = buildWithTestStub(quiz(name, toml, files), out, scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    return out;
  }
  // The bytes go out as given, so each test chooses its own line endings and encoding. The name
  // may hold folders, as in "classe/Zoe.TXT".
  std::string sheet(const std::string& name, const std::string& bytes) {
    writeBytes(scratch / name, bytes);
    return (scratch / name).string();
  }
  // The arguments must themselves ask for --csv with scratch/notes.csv, since that is the one path
  // read back here.
  std::string csvOf(const std::vector<std::string>& args) {
    const ToolRun run = runTool(args, scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    return readText(scratch / "notes.csv");
  }
};

// Three questions and three codes, so a score of 1 earns UN, 2 DEUX and 3 TROIS. The literal is
// cut inside "Grèce" because a hex escape swallows every hex digit after it: "\xA8ce" would be
// read as one oversized character.
const std::string kCapitals =
    "title = \"Capitales\"\nkind = \"text\"\ncodes = [\"UN\", \"DEUX\", \"TROIS\"]\n"
    "[[question]]\ntext = \"France\"\nanswers = [\"Paris\"]\n[[question]]\ntext = \"Italie\"\nanswers = [\"Rome\"]\n"
    "[[question]]\ntext = \"Gr\xC3\xA8"
    "ce\"\nanswers = [\"Ath\xC3\xA8nes\"]\n";

TEST_F(ToolGrade, EachSheetGetsThePlayersVerdictsScoreAndCode) {
  const fs::path quiz = exe("capitales", kCapitals);
  // The quiz is UTF-8 but the sheets hold è as the single byte E8, so the two must be reconciled
  // before judging. Bob's spaces and small letters are forgiven, "Rom" is a near miss and his
  // empty line a "?". Chloe's "Athenes" is only near, as this quiz does not ask for accents to be
  // ignored.
  const std::vector<std::string> sheets{
      sheet("anna.txt", "Paris\r\nRome\r\nAth\xE8nes\r\n"),
      sheet("bob.txt", "  paris \r\nRom\r\n\r\n"),
      sheet("chloe.txt", "Lyon\r\nRome\r\nAthenes\r\n"),
      sheet("dan.txt", "Paris\r\nRome\r\nAth\xE8nes\r\nen trop\r\n"),
  };
  std::vector<std::string> args{"grade", quiz.string()};
  args.insert(args.end(), sheets.begin(), sheets.end());
  const ToolRun run = runTool(args, scratch);
  ASSERT_EQ(run.status, 0) << run.err;
  // The last row counts BRAVO alone: Q3 is solved by anna and dan, 2 of 4, so 50 %, and chloe's
  // Quasiment adds nothing.
  EXPECT_EQ(run.out, "sheet      score   code   Q1     Q2         Q3\n"
                     "anna.txt    3 / 3  TROIS  BRAVO  BRAVO      BRAVO\n"
                     "bob.txt     1 / 3  UN     BRAVO  Quasiment  ?\n"
                     "chloe.txt   1 / 3  UN     FAUX   BRAVO      Quasiment\n"
                     "dan.txt     3 / 3  TROIS  BRAVO  BRAVO      BRAVO\n"
                     "solved by                 75 %   75 %       50 %\n");
  // A line too many is only a warning: the run still ends with status 0 and dan keeps his 3 / 3.
  EXPECT_NE(run.err.find("dan.txt: 4 lines for the quiz's 3 answer boxes"), std::string::npos) << run.err;

  // The same sheets are graded again with --csv added, so the CSV must carry the verdicts of the
  // table above.
  args.push_back("--csv");
  args.push_back((scratch / "notes.csv").string());
  const std::string csv = csvOf(args);
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF") << "a byte-order mark, so that a spreadsheet reads UTF-8";
  // French headers, the score as two numbers, each question headed by its text.
  EXPECT_NE(csv.find("\xC3\xA9l\xC3\xA8ve;r\xC3\xA9solues;sur;code;1 France;2 Italie;3 Gr\xC3\xA8"
                     "ce\r\n"
                     "anna.txt;3;3;TROIS;BRAVO;BRAVO;BRAVO\r\n"
                     "bob.txt;1;3;UN;BRAVO;Quasiment;?\r\n"),
            std::string::npos)
      << csv;
  // The score, total and code cells stay empty in this row, hence the four semicolons before the
  // first share.
  EXPECT_NE(csv.find("r\xC3\xA9solue par;;;;75%;75%;50%\r\n"), std::string::npos) << csv;
}

// Two answers to a question make two lines on the sheet, so two questions take four lines, in the
// order 1.1, 1.2, 2.1, 2.2, while the score stays out of 2.
TEST_F(ToolGrade, WithTwoAnswersOnlyTheFirstCountsForTheScore) {
  const fs::path quiz = exe("bd",
                            "title = \"BD\"\nkind = \"pictures\"\ncodes = [\"UN\", \"DEUX\"]\n"
                            "[[question]]\nanswers = [\"Tintin\", \"Herg\xC3\xA9\"]\npicture = \"a.gif\"\n"
                            "[[question]]\nanswers = [\"Spirou\", \"Franquin\"]\npicture = \"a.gif\"\n",
                            {{"a.gif", kGif}});
  // Sheet a has both first answers right and gets 2 of 2 despite a wrong and an empty second box.
  // Sheet b has three BRAVO but only one in a first box, so 1 of 2. Sheet c scores 0 and its code
  // cell is empty. The shares follow the first boxes too: 1 of 3 is 33%, 2 of 3 is 67%, and the
  // second boxes' cells are blank.
  const std::string csv = csvOf({"grade", quiz.string(), sheet("a.txt", "Tintin\r\nnon\r\nSpirou\r\n\r\n"),
                                 sheet("b.txt", "Herg\xE9\r\nHerg\xE9\r\nspirou\r\nFranquin\r\n"),
                                 sheet("c.txt", "\r\n\r\n\r\n\r\n"), "--csv", (scratch / "notes.csv").string()});
  // A picture quiz's questions are headed by their pictures' names.
  EXPECT_EQ(csv, "\xEF\xBB\xBF\xC3\xA9l\xC3\xA8ve;r\xC3\xA9solues;sur;code;1.1 question-001.gif;1.2 question-001.gif;"
                 "2.1 question-002.gif;2.2 question-002.gif\r\n"
                 "a.txt;2;2;DEUX;BRAVO;FAUX;BRAVO;?\r\n"
                 "b.txt;1;2;UN;FAUX;BRAVO;BRAVO;BRAVO\r\n"
                 "c.txt;0;2;;?;?;?;?\r\n"
                 "r\xC3\xA9solue par;;;;33%;;67%;\r\n");
}

// The exe's variants and ignored accents grade as the player judges: a
// variant is right, an unaccented answer too, a near miss of a variant is its hint.
TEST_F(ToolGrade, TheExesVariantsAndAccentsGradeAsThePlayerJudges) {
  const std::string toml = "title = \"Nombres\"\nkind = \"text\"\ncodes = [\"UN\", \"DEUX\"]\n"
                           "[[question]]\nanswers = [\"vingt et un\"]\naccept = [\"21\", \"vingt-et-un\"]\n"
                           "[[question]]\nanswers = [\"Ath\xC3\xA8nes\"]\n";
  // Written once and graded by both exes below, so a verdict that differs comes from the accents
  // setting alone. The byte C8 is a capital È, which must match the quiz's small è in either case.
  const std::vector<std::string> sheets{sheet("a.txt", "21\r\nathenes\r\n"),
                                        sheet("b.txt", "vingt-et-une\r\nATH\xC8NES\r\n"),
                                        sheet("c.txt", " VINGT-ET-UN \r\nAtenes\r\n")};
  // Only Q2 moves between the tables. Once accents count, "athenes" drops from BRAVO to Quasiment,
  // and "Atenes", which lacks the h as well, from Quasiment to Presque. The share solved falls
  // from 2 of 3 to 1 of 3.
  const struct {
    const char* name;
    std::string extra;
    std::string table;
  } cases[] = {
      {"accents ignored", "accents = \"ignore\"\n",
       "sheet      score   code  Q1         Q2\n"
       "a.txt       2 / 2  DEUX  BRAVO      BRAVO\n"
       "b.txt       1 / 2  UN    Quasiment  BRAVO\n"
       "c.txt       1 / 2  UN    BRAVO      Quasiment\n"
       "solved by                67 %       67 %\n"},
      {"accents counted", "",
       "sheet      score   code  Q1         Q2\n"
       "a.txt       1 / 2  UN    BRAVO      Quasiment\n"
       "b.txt       1 / 2  UN    Quasiment  BRAVO\n"
       "c.txt       1 / 2  UN    BRAVO      Presque\n"
       "solved by                67 %       33 %\n"},
  };
  for (const auto& c : cases) {
    // The extra line has to come before the rest: a key written after a [[question]] header would
    // belong to that question in TOML.
    const fs::path quiz = exe("nombres", c.extra + toml);
    std::vector<std::string> args{"grade", quiz.string()};
    args.insert(args.end(), sheets.begin(), sheets.end());
    const ToolRun run = runTool(args, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.table) << c.name;
  }
}

TEST_F(ToolGrade, SheetsThatDoNotFitAreReportedAndGradedOnTheirLines) {
  const fs::path quiz = exe("capitales", kCapitals);
  const std::string empty = sheet("vide.txt", "");
  // The last line has no line ending, and "Rome" must still count as the second answer.
  const std::string shortSheet = sheet("court.txt", "Paris\r\nRome");
  // One unreadable sheet makes the status non-zero but does not stop the others from being graded,
  // so both the table and the errors are checked.
  const ToolRun run = runTool({"grade", quiz.string(), empty, shortSheet, (scratch / "absent.txt").string()}, scratch);
  EXPECT_NE(run.status, 0) << "a sheet could not be read";
  EXPECT_NE(run.err.find("vide.txt: 0 lines for the quiz's 3 answer boxes; graded on the lines it has"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("court.txt: 2 lines"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("absent.txt: no such file"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("vide.txt    0 / 3"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("court.txt   2 / 3  DEUX  BRAVO  BRAVO  ?"), std::string::npos) << run.out;
  // A sheet that could not be read gets no row at all, rather than a row of zeros.
  EXPECT_EQ(run.out.find("absent"), std::string::npos) << run.out;

  // A pattern the shell left as it is (Windows' shells do) stands for the sheets it matches.
  sheet("classe/Zoe.TXT", "Paris\r\n\r\n\r\n");
  sheet("classe/anna.txt", "\r\n\r\n\r\n");
  sheet("classe/notes.csv", "x");
  // The pattern is in small letters, yet it must take Zoe.TXT as well as anna.txt and leave
  // notes.csv out.
  const ToolRun pattern = runTool({"grade", quiz.string(), (scratch / "classe" / "*.txt").string()}, scratch);
  EXPECT_EQ(pattern.status, 0) << pattern.err;
  EXPECT_NE(pattern.out.find("\nZoe.TXT     1 / 3"), std::string::npos) << pattern.out;
  EXPECT_NE(pattern.out.find("\nanna.txt    0 / 3"), std::string::npos) << pattern.out;
  EXPECT_EQ(pattern.out.find("notes"), std::string::npos) << pattern.out;
  // A pattern that matches nothing is an error, not an empty table.
  EXPECT_NE(runTool({"grade", quiz.string(), (scratch / "classe" / "*.doc").string()}, scratch).status, 0);

  // Two sheets of the same name from two folders keep apart by their paths.
  const std::string a = sheet("a/eleve.txt", "Paris\r\n\r\n\r\n"), b = sheet("b/eleve.txt", "\r\n\r\n\r\n");
  // The two spaces looked for after each path show that it is the whole first cell, followed by
  // the column gap.
  const ToolRun same = runTool({"grade", quiz.string(), a, b}, scratch);
  EXPECT_NE(same.out.find(a + "  "), std::string::npos) << same.out;
  EXPECT_NE(same.out.find(b + "  "), std::string::npos) << same.out;
}

// Every pupil's exe writes capitales.txt: a sheet of that name is its folder's
// pupil's, a sheet renamed is its own name's; a CR CR LF sheet reads whole.
TEST_F(ToolGrade, PupilsAreNamedByTheirFolderOrTheirSheetsName) {
  const fs::path quiz = exe("capitales", kCapitals);
  // CR CR LF is what Windows text mode makes of CR LF, since it puts a CR before each LF. The
  // doubled CR must not count as an extra line.
  const std::string chloe = sheet("eleves/Chloe/capitales.txt", "Paris\r\r\nRome\r\r\nAth\xE8nes\r\r\n");
  // The sheet's name is matched to the quiz's whatever its case, so CAPITALES.TXT also takes its
  // folder's name.
  const std::string leo = sheet("eleves/L\xC3\xA9o/CAPITALES.TXT", "Paris\r\n\r\n\r\n");
  const std::string zoe = sheet("eleves/zoe.txt", "\r\nRome\r\n\r\n");
  const ToolRun run = runTool({"grade", quiz.string(), chloe, leo, zoe}, scratch);
  ASSERT_EQ(run.status, 0) << run.err;
  // Columns are padded by characters, not bytes: "Léo" is four bytes long but gets nine spaces, to
  // reach the column where "Chloe" with seven does.
  EXPECT_EQ(run.out, "sheet      score   code   Q1     Q2     Q3\n"
                     "Chloe       3 / 3  TROIS  BRAVO  BRAVO  BRAVO\n"
                     "L\xC3\xA9o         1 / 3  UN     BRAVO  ?      ?\n"
                     "zoe.txt     1 / 3  UN     ?      BRAVO  ?\n"
                     "solved by                 67 %   67 %   33 %\n");
  EXPECT_EQ(run.err, "") << "the CR CR LF sheet has its three lines";

  // A pattern the shell left as it is may stand for the folder of each pupil.
  const ToolRun pattern = runTool({"grade", quiz.string(), (scratch / "eleves" / "*" / "capitales.txt").string()},
                                  scratch);
  ASSERT_EQ(pattern.status, 0) << pattern.err;
  EXPECT_NE(pattern.out.find("\nChloe       3 / 3"), std::string::npos) << pattern.out;
  EXPECT_NE(pattern.out.find("\nL\xC3\xA9o         1 / 3"), std::string::npos) << pattern.out;
  // zoe.txt lies directly in eleves and has another name, so the pattern must not reach it.
  EXPECT_EQ(pattern.out.find("zoe"), std::string::npos) << pattern.out;
}

TEST_F(ToolGrade, RefusesWhatIsNotAQuizAndNeverWritesOverASheet) {
  const fs::path quiz = exe("capitales", kCapitals);
  const std::string anna = sheet("anna.txt", "Paris\r\n\r\n\r\n");
  // The CSV is aimed at a sheet that is being graded. Reading the sheet back below shows that the
  // refusal came before anything was written.
  const ToolRun over = runTool({"grade", quiz.string(), anna, "--csv", anna}, scratch);
  EXPECT_NE(over.status, 0);
  EXPECT_NE(over.err.find("that is a sheet to grade"), std::string::npos) << over.err;
  EXPECT_EQ(readText(anna), "Paris\r\n\r\n\r\n");
  writeBytes(scratch / "notes.exe", "not an exe");
  const ToolRun notExe = runTool({"grade", (scratch / "notes.exe").string(), anna}, scratch);
  EXPECT_NE(notExe.status, 0);
  EXPECT_NE(notExe.err.find("not a quiz exe"), std::string::npos) << notExe.err;
  // The bare stub is what the other tests build their exes from. It must fail with a message of
  // its own, not the one for a file that is no exe.
  const ToolRun bare = runTool({"grade", ZEMBO_TEST_STUB, anna}, scratch);
  EXPECT_NE(bare.status, 0) << "the stand-in player carries no usable quiz";
  EXPECT_NE(bare.err.find("PATCH 104"), std::string::npos) << bare.err;
}

}  // namespace
