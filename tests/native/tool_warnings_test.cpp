// zembo check and build warnings: what the player would show badly or pupils
// would hardly type. They never stop a build unless --strict.
#include "quiz_compile.h"
#include "quiz_source.h"
#include "tool_support.h"

namespace {

const std::string kText = "title = \"T\"\nkind = \"text\"\n";  // lines 1 and 2

struct WarningCase {
  const char* name;
  std::string toml;
  std::string expected;  // a substring of the one warning's line
};

// Runs the reader and the compiler in-process on a quiz folder written into the scratch folder, so
// a case can look at the warnings list itself and not at printed text.
class ToolWarnings : public ScratchTest {
 protected:
  // The warnings of a source that has no problem.
  std::vector<Problem> warnings(const char* name, const std::string& toml) {
    QuizSource source;
    std::vector<Problem> problems;
    CompiledQuiz compiled;
    // Compiling needs a source that was read successfully. If reading fails, the warnings stay
    // empty and the check below is what reports the reason.
    if (readQuizSource(quiz(name, toml), source, problems)) compileQuiz(source, compiled, problems);
    // The streamed message is evaluated only when the check fails, so problems[0] exists whenever
    // it is read.
    EXPECT_TRUE(problems.empty()) << name << ": " << describeProblem(problems[0]);
    return compiled.warnings;
  }
};

// Each source must give exactly one warning. The literals are split after some hex escapes because
// a following a to f, in either case, would be taken into the escape: "\x99" followed directly by
// "armoire" would read as \x99a.
TEST_F(ToolWarnings, AnswersPupilsWouldTypeOtherwiseSayWhatTheyWouldBeTold) {
  const WarningCase cases[] = {
      {"typographic apostrophe", kText + "[[question]]\nanswers = [\"l\xE2\x80\x99" "armoire\"]\n",
       "quiz.toml:4: warning: question 1: the answer holds a typographic apostrophe (\xE2\x80\x99); a pupil typing "
       "\"l'armoire\" is told \"Quasiment\"; write the keyboard form: \"l'armoire\""},
      {"French quotes", kText + "[[question]]\nanswers = [\"\xC2\xAB" "Candide\xC2\xBB\"]\n",
       "the answer holds a French quote (\xC2\xAB) and a French quote (\xC2\xBB); a pupil typing \"\"Candide\"\" is told \"Presque\""},
      {"no-break space", kText + "[[question]]\nanswers = [\"100\xC2\xA0km\"]\n",
       "the answer holds a no-break space; a pupil typing \"100 km\" is told \"Quasiment\""},
      {"ligature", kText + "[[question]]\nanswers = [\"\xC5\x93uf\"]\n",
       "the answer holds the ligature \xC5\x93; a pupil typing \"oeuf\" is told \"Presque\""},
      {"double blank", kText + "[[question]]\nanswers = [\"Mont  Blanc\"]\n",
       "the answer holds a double blank; a pupil typing \"Mont Blanc\" is told \"Quasiment\"; write the keyboard form: \"Mont Blanc\""},
      {"second answer", kText + "[[question]]\nanswers = [\"a\", \"c\xE2\x80\x99" "est\"]\n", "question 1: answer 2 holds a typographic"},
      {"same answer twice", kText + "[[question]]\nanswers = [\"Paris\"]\n[[question]]\nanswers = [\"PARIS\"]\n",
       "quiz.toml:6: warning: question 2: its answer is the same as question 1's"},
      {"no question", kText, "warning: the quiz has no question"},
  };
  for (const WarningCase& c : cases) {
    // The case name also serves as the name of the quiz folder.
    const std::vector<Problem> found = warnings(c.name, c.toml);
    // The message is built only when the size is not 1, so a list that isn't empty has at least
    // two entries and found[1], the first surplus warning, can be read.
    ASSERT_EQ(found.size(), 1u) << c.name << ": " << (found.empty() ? "none" : describeProblem(found[1]));
    EXPECT_NE(describeProblem(found[0]).find(c.expected), std::string::npos)
        << c.name << "\n  expected: " << c.expected << "\n  got:      " << describeProblem(found[0]);
  }
}

// Accents, a hyphen and the straight apostrophe can be typed as they are. Questions 2 and 3 share
// "Paris" but differ in their other answer, which doesn't count as the same answer.
TEST_F(ToolWarnings, OrdinaryAnswersGiveNoWarning) {
  EXPECT_TRUE(warnings("plain", kText + "[[question]]\nanswers = [\"l'\xC3\xA9t\xC3\xA9\", \"Saint-\xC3\x89tienne\"]\n"
                                        "[[question]]\nanswers = [\"Paris\", \"Lyon\"]\n"
                                        "[[question]]\nanswers = [\"Paris\", \"Lille\"]\n").empty());
}

// One quiz with a single warning goes through check and build, first plain and then strict. Plain
// runs exit with 0 and report on stderr; strict runs exit with 1.
TEST_F(ToolWarnings, BuildGoesOnWithWarningsAndStrictMakesThemProblems) {
  const fs::path dir = quiz("warned", kText + "[[question]]\nanswers = [\"l\xE2\x80\x99" "arbre\"]\n");
  const ToolRun checked = runTool({"check", dir.string()});
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_NE(checked.err.find("quiz.toml:4: warning: question 1:"), std::string::npos) << checked.err;
  EXPECT_NE(checked.err.find("1 warning"), std::string::npos) << checked.err;

  const ToolRun built = runTool({"build", dir.string(), "-o", (scratch / "q.exe").string(), "--player", ZEMBO_TEST_STUB});
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_TRUE(fs::exists(scratch / "q.exe"));

  const ToolRun strict = runTool({"check", "--strict", dir.string()});
  EXPECT_EQ(strict.status, 1);
  // Under --strict the same finding is printed without the word "warning:", so this text would not
  // match the output of the plain run.
  EXPECT_NE(strict.err.find("quiz.toml:4: question 1: the answer holds"), std::string::npos) << strict.err;
  // A different output name is used because q.exe already exists from the build above and could
  // not show that the strict build wrote nothing.
  const ToolRun strictBuild = runTool(
      {"build", "--strict", dir.string(), "-o", (scratch / "strict.exe").string(), "--player", ZEMBO_TEST_STUB});
  EXPECT_EQ(strictBuild.status, 1);
  EXPECT_FALSE(fs::exists(scratch / "strict.exe"));
}

}  // namespace
