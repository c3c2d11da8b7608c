// zembo check and build warnings: what the player would show badly or pupils
// would hardly type. They never stop a build unless --strict.
#include "build/quiz_compile.h"
#include "build/quiz_source.h"
#include "commands/quiz_folder.h"
#include "tool_support.h"

namespace {

const std::string kText = "title = \"T\"\nkind = \"text\"\n";  // lines 1 and 2

// The name labels a failure and is also the name of the quiz folder written for the case.
struct WarningCase {
  const char* name;
  std::string toml;
  std::string expected;  // a substring of the one warning's line
};

// Most tests here call the reader and the compiler directly through warnings(), which gives them
// the Problem objects; the test of --strict runs the tool itself, for its exit status and its
// output.
class ToolWarnings : public ScratchTest {
 protected:
  // The warnings of a source that has no problem.
  std::vector<Problem> warnings(const char* name, const std::string& toml,
                                const std::map<std::string, std::string>& files = {}) {
    QuizSource source;
    std::vector<Problem> problems;
    CompiledQuiz compiled;
    // The folder is written under scratch. A name used again, as in the background test, has its
    // quiz.toml overwritten.
    QuizFolder folder(quiz(name, toml, files));
    // Both steps add to the same list of problems, and a source that cannot be read is not
    // compiled. Its warnings would then be empty, which a test expecting none could take for
    // success, so the check below is needed.
    if (readQuizSource(folder, source, problems)) compileQuiz(source, folder, compiled, problems);
    // The message is evaluated just when the check fails, so problems[0] exists whenever it is
    // read.
    EXPECT_TRUE(problems.empty()) << name << ": " << describeProblem(problems[0]);
    return compiled.warnings;
  }
};

TEST_F(ToolWarnings, AnswersPupilsWouldTypeOtherwiseSayWhatTheyWouldBeTold) {
  const WarningCase cases[] = {
      {"typographic apostrophe",
       kText + "[[question]]\nanswers = [\"l\xE2\x80\x99"
               "armoire\"]\n",
       "quiz.toml:4: warning: question 1: the answer holds a typographic apostrophe (\xE2\x80\x99); a pupil typing "
       "\"l'armoire\" is told \"Quasiment\"; write the keyboard form: \"l'armoire\""},
      {"French quotes",
       kText + "[[question]]\nanswers = [\"\xC2\xAB"
               "Candide\xC2\xBB\"]\n",
       "the answer holds a French quote (\xC2\xAB) and a French quote (\xC2\xBB); a pupil typing \"\"Candide\"\" is told \"Presque\""},
      {"no-break space", kText + "[[question]]\nanswers = [\"100\xC2\xA0km\"]\n",
       "the answer holds a no-break space; a pupil typing \"100 km\" is told \"Quasiment\""},
      {"ligature", kText + "[[question]]\nanswers = [\"\xC5\x93uf\"]\n",
       "the answer holds the ligature \xC5\x93; a pupil typing \"oeuf\" is told \"Presque\""},
      {"double blank", kText + "[[question]]\nanswers = [\"Mont  Blanc\"]\n",
       "the answer holds a double blank; a pupil typing \"Mont Blanc\" is told \"Quasiment\"; write the keyboard form: \"Mont Blanc\""},
      {"second answer",
       kText + "[[question]]\nanswers = [\"a\", \"c\xE2\x80\x99"
               "est\"]\n",
       "question 1: answer 2 holds a typographic"},
      {"same answer twice", kText + "[[question]]\nanswers = [\"Paris\"]\n[[question]]\nanswers = [\"PARIS\"]\n",
       "quiz.toml:6: warning: question 2: its answer is the same as question 1's"},
      {"no question", kText, "warning: the quiz has no question"},
  };
  for (const WarningCase& c : cases) {
    const std::vector<Problem> found = warnings(c.name, c.toml);
    // When this fails there are either no warnings or at least two, so found[1], the first one too
    // many, is there to be shown.
    ASSERT_EQ(found.size(), 1u) << c.name << ": " << (found.empty() ? "none" : describeProblem(found[1]));
    EXPECT_NE(describeProblem(found[0]).find(c.expected), std::string::npos)
        << c.name << "\n  expected: " << c.expected << "\n  got:      " << describeProblem(found[0]);
  }
}

TEST_F(ToolWarnings, EveryCopyOfAnAnswerNamesTheFirstQuestionThatHasIt) {
  const std::vector<Problem> found =
      warnings("copies", kText + "[[question]]\nanswers = [\"Paris\"]\n[[question]]\nanswers = [\"Rome\"]\n"
                                 "[[question]]\nanswers = [\"paris\"]\n[[question]]\nanswers = [\"PARIS\"]\n"
                                 "[[question]]\nanswers = [\"rome\"]\n");
  std::vector<std::string> said;
  for (const Problem& p : found) said.push_back(describeProblem(p));
  // Comparing whole lists fixes the number of warnings, their order and their full text.
  EXPECT_EQ(said, (std::vector<std::string>{
                      "quiz.toml:8: warning: question 3: its answer is the same as question 1's; make the answers "
                      "differ, or remove the question if it was copied twice",
                      "quiz.toml:10: warning: question 4: its answer is the same as question 1's; make the answers "
                      "differ, or remove the question if it was copied twice",
                      "quiz.toml:12: warning: question 5: its answer is the same as question 2's; make the answers "
                      "differ, or remove the question if it was copied twice"}));
}

// The exe draws its labels on the background in black when its red or green
// is above 59, else in white, whatever its blue: a chosen background on which
// that ink reads under 4.5:1 is a warning, whose suggestion reads.
TEST_F(ToolWarnings, ABackgroundThatLeavesTheExesLabelsUnreadableSaysWhichReads) {
  // The cases sit on both sides of the ink's threshold: 3B is 59 and 3C is 60. #3B3BFF is still
  // labelled in white and reads; #3C3CFF turns to black at 3.2:1. #3C0000 shows that red alone is
  // enough, and #35CBA3 that black on a light green reads. Ratios are cut to one decimal, not
  // rounded: white on #5A5F97 is about 5.97 and is given as 5.9, so a ratio just under 4.5 is
  // never shown as 4.5.
  const struct {
    const char* background;  // null: none given
    const char* expected;    // a substring of the warning, or null for none
  } cases[] = {
      {nullptr, nullptr},    // the design's default is the design's
      {"#5A5F96", nullptr},  // and so when new writes it out
      {"#5A5F97",
       "in black, at 3.5:1, under the 4.5:1 every pupil needs to read them; the web page draws them in white, at 5.9:1"},
      {"#3C3CFF", "in black, at 3.2:1"},
      {"#3C0000", "in black, at 1.1:1"},
      {"#3B3BFF", nullptr},
      {"#35CBA3", nullptr},
      {"#000000", nullptr},
      {"#FFFFFF", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.background ? c.background : "default");
    const std::string head = kText + (c.background ? std::string("background = \"") + c.background + "\"\n" : "");
    const std::string rest = "[[question]]\ntext = \"a\"\nanswers = [\"b\"]\n";
    const std::vector<Problem> found = warnings("colour", head + rest);
    if (!c.expected) {
      EXPECT_TRUE(found.empty()) << describeProblem(found[0]);
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    const std::string said = describeProblem(found[0]);
    EXPECT_NE(said.find(std::string("quiz.toml:3: warning: on this background the exe draws its labels")),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(c.expected), std::string::npos) << said;
    const size_t at = said.find("background = \"#");
    ASSERT_NE(at, std::string::npos) << said;
    // The text before the # is 14 characters long, background = and the opening quote, so this
    // takes the # and its six digits.
    const std::string suggested = said.substr(at + 14, 7);
    // The suggestion goes back through the same check, so a teacher who follows the warning does
    // not get another one.
    EXPECT_TRUE(warnings("suggested", kText + "background = \"" + suggested + "\"\n" + rest).empty())
        << "the suggestion " << suggested << " reads";
  }
}

TEST_F(ToolWarnings, OrdinaryAnswersGiveNoWarning) {
  // A keyboard apostrophe, accents and a hyphen are all fine. Questions 2 and 3 share Paris but
  // not their second answer, which does not make them copies.
  EXPECT_TRUE(warnings("plain", kText + "[[question]]\nanswers = [\"l'\xC3\xA9t\xC3\xA9\", \"Saint-\xC3\x89tienne\"]\n"
                                        "[[question]]\nanswers = [\"Paris\", \"Lyon\"]\n"
                                        "[[question]]\nanswers = [\"Paris\", \"Lille\"]\n")
                  .empty());
}

TEST_F(ToolWarnings, BuildGoesOnWithWarningsAndStrictMakesThemProblems) {
  const fs::path dir = quiz("warned", kText + "[[question]]\nanswers = [\"l\xE2\x80\x99"
                                              "arbre\"]\n");
  // Warnings go to the error output with a count, and the exit status stays 0.
  const ToolRun checked = runTool({"check", dir.string()});
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_NE(checked.err.find("quiz.toml:4: warning: question 1:"), std::string::npos) << checked.err;
  EXPECT_NE(checked.err.find("1 warning"), std::string::npos) << checked.err;

  const ToolRun built = runTool(
      {"build", dir.string(), "-o", (scratch / "q.exe").string(), "--player", ZEMBO_TEST_STUB});
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_TRUE(fs::exists(scratch / "q.exe"));

  // Under --strict the same finding loses the word warning from its line and the status becomes 1.
  const ToolRun strict = runTool({"check", "--strict", dir.string()});
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.err.find("quiz.toml:4: question 1: the answer holds"), std::string::npos) << strict.err;
  const ToolRun strictBuild = runTool(
      {"build", "--strict", dir.string(), "-o", (scratch / "strict.exe").string(), "--player", ZEMBO_TEST_STUB});
  EXPECT_EQ(strictBuild.status, 1);
  // A strict build that fails leaves no exe behind.
  EXPECT_FALSE(fs::exists(scratch / "strict.exe"));
}

// Texts the player's labels cut off, measured with the widths of the player's
// fonts; Windows' fonts differ, so a text near the edge is a warning too.
TEST_F(ToolWarnings, TextsThePlayerCutsOffSayByHowMuch) {
  // 100 letters make 900 pixels, 350 more than the 550-pixel label shows. The next case takes 58
  // of them: 522 pixels fit, but they are above 495, which is 90 % of 550, so the text still gets
  // the milder warning.
  const std::string longQuestion(100, 'm');  // 9 pixels each in the GUI font
  const std::string pictures = "title = \"T\"\nkind = \"pictures\"\nreveal = \"text\"\n";
  // A label can show less than its width: the 50-pixel code box shows 44, so a code of 71 pixels
  // loses 27.
  const WarningCase cases[] = {
      {"question text", kText + "[[question]]\nanswers = [\"a\"]\ntext = \"" + longQuestion + "\"\n",
       "quiz.toml:5: warning: question 1: the question text is 900 pixels wide in the player's font, and its "
       "550-pixel label shows 550: about 350 pixels are cut off; shorten it"},
      {"question text near the edge",
       kText + "[[question]]\nanswers = [\"a\"]\ntext = \"" + std::string(58, 'm') + "\"\n",
       "the question text is 522 pixels wide in the player's font, within 10 % of the 550 that its 550-pixel label "
       "shows: Windows' fonts may cut it"},
      {"title", "title = \"Les grandes capitales du monde entier\"\nkind = \"text\"\n[[question]]\nanswers = [\"a\"]\n",
       "quiz.toml:1: warning: the title is "},
      {"header explanation",
       kText + "explanation = \"" + std::string(40, 'w') + " " + std::string(40, 'w') +
           "\"\n"
           "[[question]]\nanswers = [\"a\"]\n",
       "quiz.toml:3: warning: the explanation takes 4 lines in the header's explanation label"},
      {"author", kText + "author = \"Madame Marie-Christine Dupont-Aignan\"\n[[question]]\nanswers = [\"a\"]\n",
       "quiz.toml:3: warning: the author is "},
      {"reward code", kText + "codes = [\"BRONZE-7Q2\"]\n[[question]]\nanswers = [\"a\"]\n",
       "quiz.toml:3: warning: reward code 1 is 71 pixels wide in the player's font, and the header's 50-pixel code box "
       "shows 44: about 27 pixels are cut off"},
      {"column label",
       "title = \"T\"\nkind = \"pictures\"\ncolumn1 = \"Le nom du pays en entier\"\n"
       "[[question]]\nanswers = [\"a\", \"b\"]\npicture = \"p.gif\"\n",
       "quiz.toml:3: warning: column1 is "},
      {"board explanation",
       pictures + "[[question]]\nanswers = [\"a\"]\npicture = \"p.gif\"\nexplanation = \"" +
           [] {
             std::string s;
             // 27 words and the one added on return make 28 of equal width. They fill 7 lines at
             // four to a line, two more than the label shows, and the text ends without a blank.
             for (int i = 0; i < 27; ++i) s += "WWWWW ";
             return s + "WWWWW";
           }() +
           "\"\n",
       "quiz.toml:7: warning: question 1: the explanation takes 7 lines in its 260 x 65-pixel explanation label, which "
       "shows 5: the rest is cut off"},
  };
  // The picture is put in every folder, including those of text quizzes that do not name it; an
  // unused file adds no warning.
  for (const WarningCase& c : cases) {
    const std::vector<Problem> found = warnings(c.name, c.toml, {{"p.gif", fixture::kGif}});
    ASSERT_EQ(found.size(), 1u) << c.name << ": " << (found.empty() ? "none" : describeProblem(found[1]));
    EXPECT_NE(describeProblem(found[0]).find(c.expected), std::string::npos)
        << c.name << "\n  expected: " << c.expected << "\n  got:      " << describeProblem(found[0]);
  }
  // Column labels are shown only with two answers, explanations only in grids.
  EXPECT_TRUE(warnings("one answer",
                       "title = \"T\"\nkind = \"pictures\"\ncolumn1 = \"Le nom du pays en entier\"\n"
                       "[[question]]\nanswers = [\"a\"]\npicture = \"p.gif\"\n",
                       {{"p.gif", fixture::kGif}})
                  .empty());
}

}  // namespace
