// The quiz's extensions in the tool: accept, accents, link and link_text in
// quiz.toml, their checks, PATCH 106 in the exe (and none without them),
// dump writing them back, judge --quiz following them.
#include "build/pe_resources.h"
#include "core/lzw.h"
#include "build/quiz_compile.h"
#include "build/quiz_source.h"
#include "commands/quiz_folder.h"
#include "tool_support.h"

namespace {

// Top-level keys such as accents or link are put before this text, since in TOML a key after
// [[question]] belongs to that question. Each line put in front moves the lines after it down by
// one.
const std::string kText = "title = \"T\"\nkind = \"text\"\n";  // lines 1 and 2

// Uses every extension at once. With one answer per question, accept may be a flat list; the
// second question has no variants but an accent, which matters only because accents are ignored.
const std::string kExtended =
    "title = \"Nombres\"\nkind = \"text\"\naccents = \"ignore\"\n"
    "link = \"https://example.org/nombres\"\nlink_text = \"Notre site\"\n"
    "[[question]]\ntext = \"3 x 7\"\nanswers = [\"vingt et un\"]\naccept = [\"21\", \"vingt-et-un\"]\n"
    "[[question]]\ntext = \"Capitale\"\nanswers = [\"Ath\xC3\xA8nes\"]\n";

// With two answers accept needs one list per answer, and the empty first list keeps Georges Remi
// with the second.
const std::string kTwoAnswers =
    "title = \"Films\"\nkind = \"video\"\n"
    "[[question]]\nanswers = [\"Tintin\", \"Herg\xC3\xA9\"]\naccept = [[], [\"Georges Remi\"]]\nclip = \"v.avi\"\n";

// Gives the data of the exe's PATCH resources by name; a numbered resource is named with "#", as
// "#106". A read error is a test failure but still returns a map, possibly empty.
std::map<std::string, std::vector<uint8_t>> patchesOf(const fs::path& exe) {
  std::vector<PeResource> list;
  std::string error;
  EXPECT_TRUE(readPeResources(readBytes(exe), list, error)) << error;
  std::map<std::string, std::vector<uint8_t>> patches;
  for (PeResource& r : list) {
    if (r.type == "PATCH") patches[r.name] = r.data;
  }
  return patches;
}

// Takes two digits per byte, so "1900" gives 0x19 and 0x00; an odd last digit would be dropped.
std::vector<uint8_t> fromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Offers two ways in: build runs the tool and makes an exe around the test player, while check
// calls the reader and the compiler directly to get problems and warnings as values.
class ToolExtensions : public ScratchTest {
 protected:
  ToolRun build(const fs::path& dir, const fs::path& out) {
    return runTool({"build", dir.string(), "-o", out.string(), "--player", ZEMBO_TEST_STUB}, scratch);
  }
  // Compiles only if reading succeeded. Warnings are kept apart from the returned problems and
  // replace what the caller's vector held, so one vector can serve several calls. The clip v.avi
  // is there for every definition, whether it names it or not.
  std::vector<Problem> check(const std::string& name, const std::string& toml,
                             std::vector<Problem>* warnings = nullptr) {
    QuizSource source;
    std::vector<Problem> problems;
    CompiledQuiz compiled;
    QuizFolder folder(quiz(name, toml, {{"v.avi", fixture::kAvi}}));
    if (readQuizSource(folder, source, problems)) compileQuiz(source, folder, compiled, problems);
    if (warnings) *warnings = compiled.warnings;
    return problems;
  }
};

TEST_F(ToolExtensions, BuildStoresTheExtensionsAsPatch106) {
  ASSERT_EQ(build(quiz("nombres", kExtended), scratch / "n.exe").status, 0);
  auto patches = patchesOf(scratch / "n.exe");
  // Checked first, because operator[] on the next line would quietly create an empty entry for a
  // missing resource.
  ASSERT_EQ(patches.count("#106"), 1u);
  // The last number before the variants is the answer box. Variants are joined with "|", and the
  // link's text follows its address after a blank, which is why a bar in a variant and a blank in
  // a link are refused. Athènes has no variants and gets no accept line.
  EXPECT_EQ(decode(patches["#106"]),
            "ZEMBO-EXT\r\naccents 1 ignore\r\nlink 1 https://example.org/nombres Notre site\r\n"
            "accept 1 1 21|vingt-et-un\r\nEND\r\n");

  ASSERT_EQ(build(quiz("films", kTwoAnswers, {{"v.avi", fixture::kAvi}}), scratch / "f.exe").status, 0);
  EXPECT_EQ(decode(patchesOf(scratch / "f.exe")["#106"]), "ZEMBO-EXT\r\naccept 1 2 Georges Remi\r\nEND\r\n")
      << "the second answer of question 1 is answer box 2";
}

// Goes from definition to exe to folder and to exe again. Equal bytes at the end show that dump
// lost nothing that build stores.
TEST_F(ToolExtensions, DumpWritesThemBackAndBuildGivesTheSameBytes) {
  const std::pair<const char*, std::string> cases[] = {{"one", kExtended}, {"two", kTwoAnswers}};
  for (const auto& [name, toml] : cases) {
    const fs::path first = scratch / (std::string(name) + "-1.exe"), second = scratch / (std::string(name) + "-2.exe");
    const fs::path dumped = scratch / (std::string(name) + "-dumped");
    ASSERT_EQ(build(quiz(name, toml, {{"v.avi", fixture::kAvi}}), first).status, 0) << name;
    const ToolRun dump = runTool({"dump", first.string(), dumped.string()});
    ASSERT_EQ(dump.status, 0) << dump.err;
    // dump reports what it leaves out on the error output, even when it ends with status 0.
    EXPECT_EQ(dump.err, "") << name << ": nothing left out";
    ASSERT_EQ(build(dumped, second).status, 0) << name;
    EXPECT_EQ(readBytes(first), readBytes(second)) << name;
  }
  // Equal bytes say nothing of how the definition is written, so its lines are checked too: a flat
  // accept for a single answer here, and one list per answer for the quiz with two.
  const std::string toml = readText(scratch / "one-dumped" / "quiz.toml");
  for (const char* line : {"accents = \"ignore\"\n", "link = \"https://example.org/nombres\"\n",
                           "link_text = \"Notre site\"\n", "accept = [\"21\", \"vingt-et-un\"]\n"}) {
    EXPECT_NE(toml.find(line), std::string::npos) << line << "\n" << toml;
  }
  EXPECT_NE(readText(scratch / "two-dumped" / "quiz.toml").find("accept = [[], [\"Georges Remi\"]]\n"),
            std::string::npos);
}

// Like the player, dump keeps the quiz when its extension block is damaged.
TEST_F(ToolExtensions, DumpLeavesOutADamagedExtensionBlockWithANote) {
  ASSERT_EQ(build(quiz("nombres", kExtended), scratch / "n.exe").status, 0);
  std::vector<PeResource> resources;
  std::string error;
  const std::vector<uint8_t> exe = readBytes(scratch / "n.exe");
  ASSERT_TRUE(readPeResources(exe, resources, error)) << error;
  // The text is cut but then compressed properly, so unpacking works and only the missing END can
  // make dump reject the block.
  const std::string cut = "ZEMBO-EXT\r\naccents 1 ignore\r\n";  // no END line
  uint8_t* stored = nullptr;
  int32_t reported = 0;
  ASSERT_EQ(lzwEncode(reinterpret_cast<const uint8_t*>(cut.data()), static_cast<int32_t>(cut.size()), &stored,
                      &reported),
            LzwResult::Ok);
  for (PeResource& r : resources) {
    // Copies the compressed bytes into the resource; the buffer from lzwEncode stays ours and is
    // released with lzwFree after the loop, not before.
    if (r.type == "PATCH" && r.name == "#106") r.data.assign(stored, stored + reported);
  }
  lzwFree(stored);
  std::vector<uint8_t> damaged;
  // Writes all resources back, with only PATCH 106 changed, so that nothing else can be the cause
  // of the note.
  ASSERT_TRUE(writePeResources(exe, resources, damaged, error)) << error;
  writeBytes(scratch / "damaged.exe", std::string(damaged.begin(), damaged.end()));

  const ToolRun dump = runTool({"dump", (scratch / "damaged.exe").string(), (scratch / "out").string()});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.err.find("left out the extension block (PATCH 106): its framing is damaged"), std::string::npos)
      << dump.err;
  const std::string toml = readText(scratch / "out" / "quiz.toml");
  // The question itself comes from the definition, which is intact, and must survive.
  EXPECT_NE(toml.find("answers = [\"vingt et un\"]"), std::string::npos);
  // Nothing of the block is used, not even the accents line that stands whole before the cut: a
  // damaged block is dropped entirely.
  EXPECT_EQ(toml.find("accept"), std::string::npos);
  EXPECT_EQ(toml.find("accents"), std::string::npos);
}

// Resources of examples/capitales as the tool built them before quizzes had
// extensions: a quiz without one still gets exactly these, and no PATCH 106.
TEST_F(ToolExtensions, AQuizWithoutExtensionsBuildsTheBytesItBuiltBefore) {
  // Reference bytes for PATCH 104. They depend on examples/capitales as well as on the compiler
  // and the compression, so a change to any of these makes the comparison fail.
  const std::string definitionBefore =
      "19004180121984E0693A184D86539880C827229D4E46F38194F84C13BA4E27534C5C405A329B4C46F3E110DE6E37194F4203618440638442"
      "A1865884D8C66830C766C70309E4E62E101321C203098CC665371D21E63379B4E074A51D05C7CAB140C272349CCF84639184DD493E14A9F1"
      "824C2CD8698C134C264AD190F84539CF8CF2B8CD6E4B2A8C140DE723A1D4CF0C3E108CA72B49B8F84136434DA61BAC6084723A9E0CB8B876"
      "0F2A6734CF3126D39D48E464309B4F958A00B48461AE15AD57AC49D4E95A9CC608274343A2575C239C9D1622B564E66F3B5AB4A6F361BF1F"
      "833AE8A2F9F3E1225267AD5EEBE673AC60A4E9381D4C5699E080E93974670005A2FA5A0000";
  const std::string codesBefore = "0682A070505108A45A1BC1A06412911C690C820289E52188CA070000";
  const fs::path source = fs::path(ZEMBO_ROOT) / "examples" / "capitales";
  ASSERT_EQ(build(source, scratch / "c.exe").status, 0);
  auto patches = patchesOf(scratch / "c.exe");
  EXPECT_EQ(patches.size(), 2u) << "PATCH 104 and 105 only";
  EXPECT_EQ(patches["#104"], fromHex(definitionBefore));
  EXPECT_EQ(patches["#105"], fromHex(codesBefore));

  // Accents counted, written out, is the default: still no extension.
  std::string toml = readText(source / "quiz.toml");
  // The setting goes in front of the definition because it must stand before the first
  // [[question]].
  ASSERT_EQ(build(quiz("counted", "accents = \"count\"\n" + toml), scratch / "counted.exe").status, 0);
  // Comparing the whole maps covers both resources and also shows that no PATCH 106 was added.
  EXPECT_EQ(patchesOf(scratch / "counted.exe"), patches);
}

TEST_F(ToolExtensions, CheckRefusesEachFaultyVariantAndLink) {
  const std::string q = "[[question]]\nanswers = [\"Paris\"]\n";  // lines 3 and 4
  const struct {
    const char* name;
    std::string toml;
    std::string expected;
  } cases[] = {
      {"empty variant", kText + q + "accept = [\"\"]\n", "quiz.toml:5: question 1: variant 1 of the answer is empty"},
      {"blank variant", kText + q + "accept = [\"  \"]\n", "variant 1 of the answer is empty"},
      {"blanks around", kText + q + "accept = [\"Lutece \"]\n", "variant 1 of the answer begins or ends with a blank"},
      {"same as the answer", kText + q + "accept = [\"Lutece\", \"PARIS\"]\n",
       "variant 2 of the answer (\"PARIS\") is the same as the answer once judged"},
      {"same as the answer with accents ignored",
       "accents = \"ignore\"\n" + kText + q + "accept = [\"P\xC3\xA2ris\"]\n",
       "(\"P\xC3\xA2ris\") is the same as the answer once judged"},
      {"same as another variant", kText + q + "accept = [\"Lutece\", \"lutece\"]\n",
       "variant 2 of the answer (\"lutece\") is the same as variant 1 once judged"},
      {"bar", kText + q + "accept = [\"a|b\"]\n", "variant 1 of the answer holds a \"|\""},
      {"outside Windows-1252", kText + q + "accept = [\"\xCE\xB1\"]\n", "which Windows-1252 cannot hold"},
      {"260 bytes", kText + q + "accept = [\"" + std::string(260, 'v') + "\"]\n",
       "variant 1 of the answer is 260 bytes"},
      {"tab", kText + q + "accept = [\"a\\tb\"]\n", "variant 1 of the answer holds a line break, a tab"},
      {"more lists than answers", kText + q + "accept = [[\"a\"], [\"b\"]]\n",
       "more lists than the question has answers"},
      {"flat list with two answers",
       "title = \"T\"\nkind = \"video\"\n[[question]]\nanswers = [\"a\", \"b\"]\n"
       "accept = [\"c\"]\nclip = \"v.avi\"\n",
       "'accept' must hold one list per answer"},
      {"accents unknown", "accents = \"sometimes\"\n" + kText + q,
       "unknown accents \"sometimes\"; write count or ignore"},
      {"link not web", "link = \"file:///C:/x.exe\"\n" + kText + q, "link \"file:///C:/x.exe\" is not a web address"},
      {"link without scheme", "link = \"example.org\"\n" + kText + q, "is not a web address the player opens"},
      {"link with a blank", "link = \"https://a.fr/un deux\"\n" + kText + q, "write %20 for a blank"},
      {"link_text alone", "link_text = \"Site\"\n" + kText + q, "link_text is given without a link"},
      {"link_text empty", "link = \"https://a.fr\"\nlink_text = \"\"\n" + kText + q, "link_text is empty"},
  };
  for (const auto& c : cases) {
    const std::vector<Problem> problems = check(c.name, c.toml);
    // Exactly one problem, so that one fault doesn't set off further messages. The failure text
    // can read problems[1] because a count that is neither 0 nor 1 means there is a second one,
    // and that is the unexpected one.
    ASSERT_EQ(problems.size(), 1u) << c.name << ": " << (problems.empty() ? "none" : describeProblem(problems[1]));
    EXPECT_NE(describeProblem(problems[0]).find(c.expected), std::string::npos)
        << c.name << "\n  expected: " << c.expected << "\n  got:      " << describeProblem(problems[0]);
  }
}

TEST_F(ToolExtensions, CheckSaysWhenTheVariantsNoLongerFitTheBlock) {
  std::string variants;
  // Each variant is 244 bytes, a number and 240 x; the number makes them differ, otherwise they
  // would be refused as duplicates. The 300 variants take 73200 bytes and the bars between them
  // 299. "ZEMBO-EXT", "accept 1 1 " and "END" with their line ends add 29, which gives the 73528
  // in the message.
  for (int v = 0; v < 300; ++v)
    variants += (v ? ", \"" : "\"") + std::to_string(1000 + v) + std::string(240, 'x') + "\"";
  const std::vector<Problem> problems = check("full",
                                              kText + "[[question]]\nanswers = [\"a\"]\naccept = [" + variants + "]\n");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(describeProblem(problems[0])
                .find(
                    "the accepted variants, the link and the pictures' descriptions come to 73528 bytes, more than the "
                    "65535 the extension block holds; accept fewer variants, or shorten the descriptions"),
            std::string::npos)
      << describeProblem(problems[0]);
}

TEST_F(ToolExtensions, TwoQuestionsWithTheSameAnswerOnceAccentsAreIgnoredAreAWarning) {
  // The answers are été and ETE: different while accents count, the same once accents are ignored,
  // as capitals don't matter either way.
  const std::string questions = "[[question]]\nanswers = [\"\xC3\xA9t\xC3\xA9\"]\n[[question]]\nanswers = [\"ETE\"]\n";
  std::vector<Problem> warnings;
  EXPECT_TRUE(check("counted", kText + questions, &warnings).empty());
  EXPECT_TRUE(warnings.empty());
  // Still no problem: two questions may share an answer, so the quiz can be built and only a
  // warning is given.
  EXPECT_TRUE(check("ignored", "accents = \"ignore\"\n" + kText + questions, &warnings).empty());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(describeProblem(warnings[0]).find("question 2: its answer is the same as question 1's"), std::string::npos)
      << describeProblem(warnings[0]);
}

TEST_F(ToolExtensions, ALinkTextTooWideForTheLabelIsAWarning) {
  std::vector<Problem> warnings;
  EXPECT_TRUE(check("short", "link = \"https://a.fr/quiz\"\nlink_text = \"Notre site\"\n" + kText, &warnings).empty());
  // The definition has no question, and the warning about that must be the only one, which shows
  // that a short link text raises none.
  EXPECT_TRUE(warnings.size() == 1 && warnings[0].what == "the quiz has no question") << warnings.size();
  // Without link_text the address itself is measured, and this one is too wide.
  EXPECT_TRUE(
      check("long",
            "link = \"https://example.org/un/chemin/bien/long\"\n" + kText + "[[question]]\nanswers = [\"a\"]\n",
            &warnings)
          .empty());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(describeProblem(warnings[0])
                .find("quiz.toml:1: warning: the link \"https://example.org/un/chemin/bien/long\" "
                      "is "),
            std::string::npos)
      << describeProblem(warnings[0]);
  EXPECT_NE(describeProblem(warnings[0]).find("add a short link_text"), std::string::npos);
}

TEST_F(ToolExtensions, HardToTypeAnswersOfferAcceptUnlessTheKeyboardFormIsAccepted) {
  // The literal is split because a hexadecimal escape takes every hex digit that follows: the "a"
  // of armoire would otherwise become part of \x99. The bytes are the curly apostrophe in UTF-8.
  const std::string apostrophe = kText + "[[question]]\nanswers = [\"l\xE2\x80\x99"
                                         "armoire\"]\n";
  std::vector<Problem> warnings;
  EXPECT_TRUE(check("offered", apostrophe, &warnings).empty());
  ASSERT_EQ(warnings.size(), 1u);
  // Two ways out are offered: replace the answer by its form with the plain apostrophe, or keep it
  // and accept that form as well.
  EXPECT_NE(describeProblem(warnings[0])
                .find("write the keyboard form: \"l'armoire\", or accept it as well: "
                      "accept = [\"l'armoire\"]"),
            std::string::npos)
      << describeProblem(warnings[0]);

  // Once the keyboard form is accepted the player can type a right answer, so the warning has no
  // more reason.
  EXPECT_TRUE(check("accepted", apostrophe + "accept = [\"l'armoire\"]\n", &warnings).empty());
  EXPECT_TRUE(warnings.empty()) << describeProblem(warnings[0]);
  // The ligature œ counts as an accent here: oeuf is judged right without any accept line.
  EXPECT_TRUE(check("accents ignored", "accents = \"ignore\"\n" + kText + "[[question]]\nanswers = [\"\xC5\x93uf\"]\n",
                    &warnings)
                  .empty());
  EXPECT_TRUE(warnings.empty()) << "oeuf is right once accents are ignored";

  EXPECT_TRUE(check("second answer",
                    "title = \"T\"\nkind = \"video\"\n[[question]]\nanswers = [\"a\", \"c\xC5\x93ur\"]\n"
                    "clip = \"v.avi\"\n",
                    &warnings)
                  .empty());
  ASSERT_EQ(warnings.size(), 1u);
  // The suggestion must be usable as it stands: with two answers it needs a list for each, the
  // first one empty, and not the flat form offered for a single answer.
  EXPECT_NE(describeProblem(warnings[0]).find("accept = [[], [\"coeur\"]]"), std::string::npos)
      << describeProblem(warnings[0]);
}

// Checks that judge gives its verdict with the quiz's own settings. 22 is one character away from
// the variant 21 and far from "vingt et un", so nearly right is measured against the variants too.
// ATHENES is right for Athènes because the quiz ignores accents. Question numbers count from 1.
TEST_F(ToolExtensions, JudgeAgainstAQuestionFollowsVariantsAndAccents) {
  const fs::path dir = quiz("q", kExtended);
  const struct {
    const char* question;
    const char* typed;
    const char* word;
  } cases[] = {
      {"1", "21", "BRAVO\n"},     {"1", "vingt-et-un", "BRAVO\n"}, {"1", "vingt et une", "Quasiment\n"},
      {"1", "22", "Quasiment\n"}, {"2", "ATHENES", "BRAVO\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runTool({"judge", "--quiz", dir.string(), "--question", c.question, c.typed}).out, c.word) << c.typed;
  }
}

}  // namespace
