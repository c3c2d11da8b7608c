// The pictures' descriptions in the tool: alt and reveal_alt in quiz.toml,
// their checks and the warning when one names an answer the judge takes,
// their entries in PATCH 106, dump writing them back.
#include "build/pe_resources.h"
#include "build/quiz_compile.h"
#include "build/quiz_source.h"
#include "commands/quiz_folder.h"
#include "tool_support.h"

namespace {

// Lines 1 to 3; each question's header and answers on the next two lines.
const std::string kPictures = "title = \"T\"\nkind = \"pictures\"\nreveal = \"picture\"\n";
// Every quiz folder made here gets both files, whether or not its TOML names them, so a missing
// picture is never the problem found.
const std::map<std::string, std::string> kMedia = {{"a.gif", fixture::kGif}, {"r.gif", fixture::kGif}};

std::string question(const std::string& answers, const std::string& more = "") {
  return "[[question]]\nanswers = " + answers + "\npicture = \"a.gif\"\n" + more;
}

class ToolDescriptions : public ScratchTest {
 protected:
  // The quiz's problems and warnings, each as check says it.
  void check(const std::string& name, const std::string& toml, std::vector<std::string>& problems,
             std::vector<std::string>& warnings) {
    QuizSource source;
    std::vector<Problem> found;
    CompiledQuiz compiled;
    QuizFolder folder(quiz(name, toml, kMedia));
    // The quiz is compiled only if its source could be read. Problems from both steps gather in
    // found, while the compiler's warnings come apart in compiled.warnings.
    if (readQuizSource(folder, source, found)) compileQuiz(source, folder, compiled, found);
    problems.clear();
    warnings.clear();
    for (const Problem& p : found) problems.push_back(describeProblem(p));
    for (const Problem& p : compiled.warnings) warnings.push_back(describeProblem(p));
  }
};

// Used in failure messages, where "(none)" shows that a list was empty.
std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all.empty() ? "(none)" : all;
}

TEST_F(ToolDescriptions, CheckRefusesADescriptionWithoutItsPictureOrUnfitToStore) {
  const struct {
    const char* name;
    std::string toml;
    std::string expected;
  } cases[] = {
      {"alt in a text list", "title = \"T\"\nkind = \"text\"\n[[question]]\nanswers = [\"a\"]\nalt = \"Un chat\"\n",
       "quiz.toml:5: question 1: it has a description (alt), but the question shows no picture; remove alt"},
      {"reveal_alt without a reveal picture", kPictures + question("[\"a\"]", "reveal_alt = \"Un chien\"\n"),
       "quiz.toml:7: question 1: it has a reveal picture's description (reveal_alt), but the question reveals no picture"},
      {"reveal_alt when the quiz reveals no picture",
       "title = \"T\"\nkind = \"pictures\"\n" + question("[\"a\"]", "reveal_alt = \"Un chien\"\n"),
       "a reveal picture's description (reveal_alt), but the question reveals no picture"},
      {"blank alt", kPictures + question("[\"a\"]", "alt = \" \"\n"), "the picture's description is empty"},
      {"line break", kPictures + question("[\"a\"]", "alt = \"Un\\nchat\"\n"),
       "the picture's description holds a line break"},
      {"outside Windows-1252", kPictures + question("[\"a\"]", "alt = \"\xCE\xB1\"\n"),
       "which Windows-1252 cannot hold"},
      {"260 bytes", kPictures + question("[\"a\"]", "alt = \"" + std::string(260, 'd') + "\"\n"),
       "the picture's description is 260 bytes"},
      {"alt not a text", kPictures + question("[\"a\"]", "alt = 3\n"), "'alt' must be a text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> problems, warnings;
    check(c.name, c.toml, problems, warnings);
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_NE(problems[0].find(c.expected), std::string::npos)
        << "expected: " << c.expected << "\ngot: " << problems[0];
  }
}

// The answer as the judge reads it (case, blanks around, accents when the
// quiz ignores them, the accepted variants), as whole words only.
TEST_F(ToolDescriptions, ADescriptionThatNamesAnAnswerIsAWarning) {
  // The cases come in contrasts: "Athenes" names "Athènes" only when the quiz ignores accents, and
  // "or" is not found inside "doré", though it is there letter for letter. In "d'hergé" the
  // apostrophe ends a word, so the answer after it counts.
  const struct {
    const char* name;
    std::string toml;
    const char* named;  // the answer the warning quotes, or null for none
  } cases[] = {
      {"the answer in other letters", kPictures + question("[\"Paris\"]", "alt = \"Une tour de PARIS\"\n"), "Paris"},
      {"an accepted variant", kPictures + question("[\"Lutèce\"]", "accept = [\"Paris\"]\nalt = \"Paris la nuit\"\n"),
       "Paris"},
      {"accents ignored",
       "accents = \"ignore\"\n" + kPictures + question("[\"Athènes\"]", "alt = \"Le port d'Athenes\"\n"), "Athènes"},
      {"the second answer",
       "title = \"T\"\nkind = \"pictures\"\n" + question("[\"Tintin\", \"Hergé\"]", "alt = \"Un dessin d'hergé\"\n"),
       "Hergé"},
      {"accents counted", kPictures + question("[\"Athènes\"]", "alt = \"Le port d'Athenes\"\n"), nullptr},
      {"inside a longer word", kPictures + question("[\"or\"]", "alt = \"Un lingot doré\"\n"), nullptr},
      {"a reveal may name it",
       kPictures + question("[\"Paris\"]", "reveal_picture = \"r.gif\"\nreveal_alt = \"Paris\"\n"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> problems, warnings;
    check(c.name, c.toml, problems, warnings);
    EXPECT_TRUE(problems.empty()) << joined(problems);
    // A null answer means the description must pass without any warning.
    if (!c.named) {
      EXPECT_TRUE(warnings.empty()) << joined(warnings);
      continue;
    }
    ASSERT_EQ(warnings.size(), 1u) << joined(warnings);
    const std::string expected = std::string("holds the answer \"") + c.named + "\"";
    EXPECT_NE(warnings[0].find(expected), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("warning: question 1: the picture's description (alt)"), std::string::npos)
        << warnings[0];
  }
}

TEST_F(ToolDescriptions, BuildStoresThemAndDumpWritesThemBackToTheSameBytes) {
  // Question 1 has only alt and question 2 only reveal_alt, so the stored numbers show which
  // question each entry belongs to.
  const std::string toml = kPictures + question("[\"chat\"]", "alt = \"Un animal qui ronronne, é\"\n") +
                           question("[\"chien\"]", "reveal_picture = \"r.gif\"\nreveal_alt = \"Un chien\"\n");
  const fs::path first = scratch / "first.exe", second = scratch / "second.exe", dumped = scratch / "dumped";
  const auto build = [&](const fs::path& dir, const fs::path& out) {
    return runTool({"build", dir.string(), "-o", out.string(), "--player", ZEMBO_TEST_STUB}, scratch);
  };
  ASSERT_EQ(build(quiz("animaux", toml, kMedia), first).status, 0);
  std::vector<PeResource> resources;
  std::string error;
  ASSERT_TRUE(readPeResources(readBytes(first), resources, error)) << error;
  // The block stays empty if the exe has no PATCH #106, and the comparison below then fails.
  std::string block;
  for (const PeResource& r : resources)
    if (r.type == "PATCH" && r.name == "#106") block = decode(r.data);
  // The last number before each text is the question's. The é is two bytes in the TOML and the
  // single byte E9 here, and dump must turn it back into two.
  EXPECT_EQ(block, "ZEMBO-EXT\r\nalt 1 1 Un animal qui ronronne, \xE9\r\nreveal-alt 1 2 Un chien\r\nEND\r\n");

  const ToolRun dump = runTool({"dump", first.string(), dumped.string()});
  ASSERT_EQ(dump.status, 0) << dump.err;
  const std::string back = readText(dumped / "quiz.toml");
  EXPECT_NE(back.find("alt = \"Un animal qui ronronne, \xC3\xA9\"\n"), std::string::npos) << back;
  EXPECT_NE(back.find("reveal_alt = \"Un chien\"\n"), std::string::npos) << back;
  // The second build reads only what dump wrote, so equal bytes show that nothing the exe stores
  // about the descriptions was lost.
  ASSERT_EQ(build(dumped, second).status, 0);
  EXPECT_EQ(readBytes(first), readBytes(second));
}

TEST_F(ToolDescriptions, CheckSaysWhenTheDescriptionsNoLongerFitTheBlock) {
  std::string toml = kPictures;
  for (int q = 0; q < 255; ++q) {
    // Each text is 251 to 253 bytes long, below the 260 refused above, so no description is at
    // fault alone. Stored twice for 255 questions they come to 128810 bytes, well over 65535.
    const std::string text = std::to_string(q) + std::string(250, 'd');
    toml += question("[\"r" + std::to_string(q) + "\"]",
                     "alt = \"" + text + "\"\nreveal_picture = \"r.gif\"\nreveal_alt = \"" + text + "\"\n");
  }
  std::vector<std::string> problems, warnings;
  check("full", toml, problems, warnings);
  // The overflow concerns the block as a whole, so it is reported once and not for each question.
  ASSERT_EQ(problems.size(), 1u) << joined(problems);
  EXPECT_NE(problems[0].find("more than the 65535 the extension block holds; accept fewer variants, or shorten the "
                             "descriptions (alt, reveal_alt)"),
            std::string::npos)
      << problems[0];
}

}  // namespace
