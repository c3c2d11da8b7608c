// zembo check: one small faulty source per check, each fault reported with
// its place; every fault of a source at once; the limits counted in the
// quiz's Windows-1252 bytes.
#include "build/picture_fit.h"
#include "build/quiz_compile.h"
#include "build/quiz_source.h"
#include "commands/quiz_folder.h"
#include "text/toml_nesting.h"
#include "tool_support.h"

namespace {

using namespace fixture;

const std::string kText = "title = \"T\"\nkind = \"text\"\n";  // lines 1 and 2

std::string questions(int n, const std::string& body) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "[[question]]\n" + body;
  return s;
}

// One row of a table test. The name goes to quiz() as well as into the failure text, and the
// sources that must pass leave the expected text empty, since nothing reads it there.
struct CheckCase {
  const char* name;
  std::string toml;
  // File name to contents, written beside the quiz. A name may hold a subfolder, as "sub/p.gif"
  // does, and one file may serve many questions.
  std::map<std::string, std::string> files;
  std::string expected;  // a substring of the one problem's line: its place and what
};

// Gives the tests two ways in: check() calls the reading and compiling functions in this process
// and hands back the problems themselves, while the tests that need the exit status or the printed
// text go through runTool.
class ToolCheck : public ScratchTest {
 protected:
  // Reading and compiling write to the same list, so the caller gets the problems of both steps
  // together. The warnings in the compiled quiz go away with it on return: a source that earns
  // only a warning counts as sound here.
  std::vector<Problem> check(const fs::path& dir) {
    QuizSource source;
    std::vector<Problem> problems;
    CompiledQuiz compiled;
    QuizFolder folder(dir);
    // Compiling needs a source that was read. When reading returns false, as after a syntax error,
    // its problems are the whole result.
    if (readQuizSource(folder, source, problems)) compileQuiz(source, folder, compiled, problems);
    return problems;
  }
  // Each source gives exactly its one problem, with a way to mend it.
  template <size_t N>
  void expectOneProblemEach(const CheckCase (&cases)[N]) {
    // An ASSERT returns from this helper, so a case with a wrong count ends the loop and the cases
    // after it are not run. The EXPECT checks let the loop go on.
    for (const CheckCase& c : cases) {
      const std::vector<Problem> problems = check(quiz(c.name, c.toml, c.files));
      // The text after << is built only when the assertion fails. The count is then not 1, so a
      // list that is not empty holds at least two problems and problems[1] exists; it shows the
      // surplus one.
      ASSERT_EQ(problems.size(), 1u) << c.name << ": " << (problems.empty() ? "none" : describeProblem(problems[1]));
      EXPECT_NE(describeProblem(problems[0]).find(c.expected), std::string::npos)
          << c.name << "\n  expected: " << c.expected << "\n  got:      " << describeProblem(problems[0]);
      // A problem's line puts the advice after a "; ", as in "is missing; put the file in the quiz
      // folder or mend its name". Only the separator is looked for, so the wording of the advice
      // stays free unless the case spells it out.
      EXPECT_NE(describeProblem(problems[0]).find("; "), std::string::npos) << c.name << ": no way to mend it";
    }
  }
};

// A case must hold one fault and no second one that follows from it, or the count of one fails.
// This is why many rows carry settings and files that have nothing to do with their fault, such as
// a valid clip in an audio quiz with a wrong reveal.
TEST_F(ToolCheck, EachFaultIsReportedWithItsPlace) {
  const std::string a260(260, 'a');
  // 200 accented letters take two bytes each in UTF-8 and one in Windows-1252, so with the 60
  // plain letters this is 460 bytes in the file and 260 in the quiz. The expected message says
  // 260, one over the limit of 259, which shows which bytes are counted.
  std::string e200a60;
  for (int i = 0; i < 200; ++i) e200a60 += "\xC3\xA9";
  e200a60 += std::string(60, 'a');
  std::string twoHundredFiftySixQuestions = kText + questions(256, "answers = [\"a\"]\n");
  // Each text is exactly at its limit of 259 bytes and the number of questions at its limit of
  // 255, so only the sum is too large: 255 x (259 + 259) = 132,090 bytes of text, already past
  // 65535 before the rest of the definition is added.
  std::string longTexts = kText + questions(255, "answers = [\"" + std::string(259, 'x') + "\"]\ntext = \"" +
                                                     std::string(259, 'y') + "\"\n");
  // The 101 codes come with 101 questions, since codes beyond the number of questions would be a
  // second problem. The comma after the last code is valid in a TOML array.
  std::string codes101 = kText + "codes = [" + [] {
    std::string s;
    for (int i = 0; i < 101; ++i) s += "\"c\",";
    return s;
  }() + "]\n" + questions(101, "answers = [\"a\"]\n");
  const std::string audio = "title = \"T\"\nkind = \"audio\"\n";
  const std::string pictures = "title = \"T\"\nkind = \"pictures\"\n";
  const std::string video = "title = \"T\"\nkind = \"video\"\n";
  // Texts of varied characters that stay under 65535 bytes yet compress to more.
  std::string noisy = kText;
  // The fixed seed makes the same text on each run, so the compressed size does not vary from one
  // run to the next. The arithmetic is unsigned and 32 bits wide, where overflow wraps by
  // definition.
  uint32_t seed = 1;
  const auto noise = [&seed](size_t n) {
    std::string s;
    while (s.size() < n) {
      seed = seed * 1103515245u + 12345u;
      // The remainder runs from 0 to 93, which gives the printable ASCII characters 0x21 to 0x7E
      // without the blank; a blank at the end of an answer would be a problem of its own.
      const char c = static_cast<char>(0x21 + (seed >> 16) % 94);
      // A quote would end the TOML string, a backslash would start an escape and a bar is refused
      // in quiz texts. Skipped characters are not counted, so the loop still returns exactly n
      // characters.
      if (c != '|' && c != '"' && c != '\\') s += c;
    }
    return s;
  };
  // 200 x (250 + 70) = 64,000 bytes of text keeps the definition below 65535 before compression,
  // and 200 questions and 250 bytes keep below their own limits, so that only the compressed size
  // can be at fault.
  for (int i = 0; i < 200; ++i)
    noisy += "[[question]]\nanswers = [\"" + noise(250) + "\"]\ntext = \"" + noise(70) + "\"\n";

  // clang-format off
  const CheckCase cases[] = {
      {"bar in title", "title = \"A|B\"\nkind = \"text\"\n", {}, "quiz.toml:1: the title holds a \"|\""},
      {"bar in answer", kText + "[[question]]\nanswers = [\"Pa|ris\"]\n", {}, "quiz.toml:4: question 1: the answer holds a \"|\""},
      {"bar in explanation", pictures + "reveal = \"text\"\n[[question]]\nanswers = [\"a\"]\npicture = \"p.gif\"\nexplanation = \"x|y\"\n",
       {{"p.gif", kGif}}, "quiz.toml:7: question 1: the explanation holds a \"|\""},
      {"reveal in a text quiz", kText + "reveal = \"text\"\n", {}, "quiz.toml:3: a text quiz shows no explanation"},
      {"line break in code", kText + "codes = [\"A\\r\\nB\"]\n[[question]]\nanswers = [\"a\"]\n", {},
       "quiz.toml:3: reward code 1 holds a line break"},
      {"LF in code", kText + "codes = [\"\", \"X\\nY\"]\n" + questions(2, "answers = [\"a\"]\n"), {},
       "quiz.toml:3: reward code 2 holds a line break"},
      {"ascii text over 259", kText + "[[question]]\nanswers = [\"a\"]\ntext = \"" + a260 + "\"\n", {},
       "quiz.toml:5: question 1: the question text is 260 bytes in Windows-1252"},
      {"accented text over 259", "title = \"" + e200a60 + "\"\nkind = \"text\"\n", {},
       "quiz.toml:1: the title is 260 bytes in Windows-1252"},
      {"not Windows-1252", kText + "author = \"\xE7\x8E\x8B\"\n", {}, "quiz.toml:3: the author holds '\xE7\x8E\x8B' (U+738B)"},
      {"256 questions", twoHundredFiftySixQuestions, {}, "quiz.toml:513: question 256: the quiz has 256 questions"},
      {"101 codes", codes101, {}, "quiz.toml:3: there are 101 reward codes"},
      {"codes past the questions", kText + "codes = [\"a\", \"b\"]\n[[question]]\nanswers = [\"a\"]\n", {},
       "quiz.toml:3: code 2 is for a score of 2 but the quiz has 1 question;"},
      {"no answer", kText + "[[question]]\nanswers = []\n", {}, "quiz.toml:4: question 1: it has 0 answers"},
      {"three answers", kText + "[[question]]\nanswers = [\"a\", \"b\", \"c\"]\n", {}, "quiz.toml:4: question 1: it has 3 answers"},
      {"answers key missing", kText + "[[question]]\ntext = \"x\"\n", {}, "quiz.toml:3: question 1: it has 0 answers"},
      {"answer counts differ", kText + "[[question]]\nanswers = [\"a\"]\n[[question]]\nanswers = [\"a\", \"b\"]\n", {},
       "quiz.toml:6: question 2: it has 2 answers and question 1 has 1"},
      {"empty answer", kText + "[[question]]\nanswers = [\"  \"]\n", {}, "quiz.toml:4: question 1: the answer is empty"},
      {"answer with a blank", kText + "[[question]]\nanswers = [\"Paris \"]\n", {},
       "quiz.toml:4: question 1: the answer begins or ends with a blank; judging sets blanks around an answer aside, "
       "but a right answer is written back into its box as stored"},
      {"unknown kind", "title = \"T\"\nkind = \"slides\"\n", {}, "quiz.toml:2: unknown kind \"slides\""},
      {"unknown reveal", kText + "reveal = \"both\"\n", {}, "quiz.toml:3: unknown reveal mode \"both\""},
      {"no kind", "title = \"T\"\n", {}, "the quiz has no kind"},
      {"no title", "kind = \"text\"\n", {}, "the quiz has no title"},
      {"bad background", kText + "background = \"blue\"\n", {}, "quiz.toml:3: background \"blue\" is not a colour"},
      {"missing picture file", pictures + "[[question]]\nanswers = [\"a\"]\npicture = \"tour.jpg\"\n", {},
       "quiz.toml:5: question 1: picture \"tour.jpg\" is missing"},
      {"no picture", pictures + "[[question]]\nanswers = [\"a\"]\n", {}, "quiz.toml:3: question 1: it has no picture"},
      {"webp picture", pictures + "[[question]]\nanswers = [\"a\"]\npicture = \"p.webp\"\n", {{"p.webp", kWebp}},
       "quiz.toml:5: question 1: picture \"p.webp\" is a WebP picture, not a picture the player reads"},
      {"unknown bytes", pictures + "[[question]]\nanswers = [\"a\"]\npicture = \"p.jpg\"\n", {{"p.jpg", "hello"}},
       "quiz.toml:5: question 1: picture \"p.jpg\" is a file of unknown type"},
      {"damaged png", pictures + "[[question]]\nanswers = [\"a\"]\npicture = \"p.png\"\n", {{"p.png", kPng.substr(0, 40)}},
       "quiz.toml:5: question 1: picture \"p.png\" is a damaged"},
      {"picture name too long for the file system", pictures + "[[question]]\nanswers = [\"a\"]\npicture = \"" +
                                                        std::string(300, 'p') + ".gif\"\n", {},
       "quiz.toml:5: question 1: picture \"ppp"},
      {"picture outside the folder", pictures + "[[question]]\nanswers = [\"a\"]\npicture = \"../p.gif\"\n", {},
       "quiz.toml:5: question 1: picture \"../p.gif\" is not a file inside the quiz folder"},
      {"definition too large", longTexts, {}, "the quiz definition comes to 132614 bytes before compression, more than the 65535"},
      {"definition compressed too large", noisy, {}, "the quiz definition compresses to more than the 65535 bytes"},
      {"line break in answer", kText + "[[question]]\nanswers = [\"Pa\\nris\"]\n", {},
       "quiz.toml:4: question 1: the answer holds a line break"},
      {"tab in answer", kText + "[[question]]\nanswers = [\"a\", \"Pa\\tris\"]\n", {},
       "quiz.toml:4: question 1: answer 2 holds a line break, a tab"},
      {"picture reveal in an audio quiz", audio + "reveal = \"picture\"\n[[question]]\nanswers = [\"a\"]\nclip = \"c.mp3\"\n",
       {{"c.mp3", kMp3}}, "quiz.toml:3: an audio or video quiz shows no picture, so reveal \"picture\""},
      {"text+picture reveal in a video quiz", video + "reveal = \"text+picture\"\n[[question]]\nanswers = [\"a\"]\n"
       "clip = \"c.avi\"\n", {{"c.avi", kAvi}}, "quiz.toml:3: an audio or video quiz shows no picture"},
      {"reveal picture in a video quiz", video + "reveal = \"text\"\n[[question]]\nanswers = [\"a\"]\nclip = \"c.avi\"\n"
       "reveal_picture = \"r.gif\"\n", {{"c.avi", kAvi}, {"r.gif", kGif}},
       "quiz.toml:7: question 1: it has a reveal picture, but an audio or video quiz shows no picture"},
      {"97 audio questions", audio + questions(97, "answers = [\"a\"]\nclip = \"c.mp3\"\n"), {{"c.mp3", kMp3}},
       "quiz.toml:291: question 97: an audio or video quiz has play buttons for 96 questions"},
      {"audio clip not mp3", audio + "[[question]]\nanswers = [\"a\"]\nclip = \"c.gif\"\n", {{"c.gif", kGif}},
       "quiz.toml:5: question 1: clip \"c.gif\" is a GIF picture; the player plays the clips of an audio quiz as MP3; "
       "convert it to MP3: ffmpeg -i IN"},
      {"video clip not avi", "title = \"T\"\nkind = \"video\"\n[[question]]\nanswers = [\"a\"]\nclip = \"c.mp3\"\n",
       {{"c.mp3", kMp3}}, "quiz.toml:5: question 1: clip \"c.mp3\" is an MP3 sound; the player plays the clips of a video quiz as AVI; "
       "convert it to Motion JPEG AVI: ffmpeg -i IN"},
      {"cinepak video", video + "[[question]]\nanswers = [\"a\"]\nclip = \"c.avi\"\n", {{"c.avi", avi("cvid")}},
       "quiz.toml:5: question 1: clip \"c.avi\" is an AVI of 'cvid' video"},
      {"avi without video", video + "[[question]]\nanswers = [\"a\"]\nclip = \"c.avi\"\n",
       {{"c.avi", chunk("RIFF", "AVI " + chunk("LIST", "movi"))}}, "quiz.toml:5: question 1: clip \"c.avi\" is an AVI without a readable video stream"},
      {"no clip", audio + "[[question]]\nanswers = [\"a\"]\n", {}, "quiz.toml:3: question 1: it has no clip"},
      {"picture in a text quiz", kText + "[[question]]\nanswers = [\"a\"]\npicture = \"p.gif\"\n", {{"p.gif", kGif}},
       "quiz.toml:5: question 1: it has a picture, but only a pictures quiz shows one"},
      {"explanation never revealed", audio + "[[question]]\nanswers = [\"a\"]\nclip = \"c.mp3\"\nexplanation = \"e\"\n",
       {{"c.mp3", kMp3}}, "quiz.toml:6: question 1: it has an explanation, but the quiz reveals no text"},
      {"explanation in a text list", kText + "[[question]]\nanswers = [\"a\"]\nexplanation = \"e\"\n", {},
       "quiz.toml:5: question 1: it has an explanation, but a text list shows none"},
      {"reveal picture never shown", pictures + "reveal = \"text\"\n[[question]]\nanswers = [\"a\"]\npicture = \"p.gif\"\n"
       "reveal_picture = \"p.gif\"\n", {{"p.gif", kGif}}, "quiz.toml:7: question 1: it has a reveal picture, but the quiz reveals no picture"},
      {"unknown key", kText + "titel = \"x\"\n", {}, "quiz.toml:3: unknown key 'titel'"},
      {"unknown question key", kText + "[[question]]\nanswers = [\"a\"]\nanswer = \"b\"\n", {},
       "quiz.toml:5: question 1: unknown key 'answer'"},
      {"wrong type", "title = 3\nkind = \"text\"\n", {}, "quiz.toml:1: 'title' must be a text"},
      {"answers not a list", kText + "[[question]]\nanswers = \"a\"\n", {}, "quiz.toml:4: question 1: 'answers' must be a list"},
      {"toml syntax", kText + "[[question]]\nanswers = [\"a\"\n", {}, "quiz.toml:4: a list is not closed"},
      // The TOML library asked whether such a letter is a blank by undefined behaviour.
      {"accented letter outside a string", kText + "\xC3\x80 = \"x\"\n", {}, "quiz.toml:3: the TOML syntax is wrong"},
  };
  // clang-format on
  expectOneProblemEach(cases);
}

// The counterpart of the table above, placed at the edge of what is allowed: 96 audio questions
// where 97 are refused, as many codes as questions with the first one empty, a euro sign, which
// Windows-1252 has, a picture in a subfolder, and a quiz without questions.
TEST_F(ToolCheck, SoundSourcesOfEveryKindPass) {
  std::string e130;
  for (int i = 0; i < 130; ++i) e130 += "\xC3\xA9";  // 260 bytes of UTF-8, 130 in the quiz
  // clang-format off
  const CheckCase cases[] = {
      {"text", kText + "codes = [\"\", \"OR\"]\n[[question]]\ntext = \"" + e130 + "\"\nanswers = [\"Rome\"]\n" +
                   "[[question]]\nanswers = [\"\xE2\x82\xAC\"]\n", {}, ""},
      {"pictures", "title = \"T\"\nkind = \"pictures\"\nreveal = \"text+picture\"\nbackground = \"#35cba3\"\n"
                   "[[question]]\nanswers = [\"a\", \"b\"]\npicture = \"p.png\"\nreveal_picture = \"r.gif\"\nexplanation = \"e\"\n"
                   "[[question]]\nanswers = [\"c\", \"d\"]\npicture = \"sub/p.gif\"\n",
       {{"p.png", kPng}, {"r.gif", kGif}, {"sub/p.gif", kGif}}, ""},
      {"audio", "title = \"T\"\nkind = \"audio\"\n" + questions(96, "answers = [\"a\"]\nclip = \"c.mp3\"\n"), {{"c.mp3", kMp3}}, ""},
      {"video", "title = \"T\"\nkind = \"video\"\n[[question]]\nanswers = [\"a\", \"b\"]\nclip = \"c.avi\"\n"
                "[[question]]\nanswers = [\"c\", \"d\"]\nclip = \"raw.avi\"\n",
       {{"c.avi", kAvi}, {"raw.avi", avi(std::string(4, '\0'))}}, ""},
      {"no question", kText, {}, ""},
      {"accented letter after a line continuation", "title = \"\"\"\\\n  \xC2\xA7\"\"\"\nkind = \"text\"\n", {}, ""},
  };
  // clang-format on
  for (const CheckCase& c : cases) {
    const std::vector<Problem> problems = check(quiz(c.name, c.toml, c.files));
    // problems[0] is read only when the expectation fails, which means that the list holds at
    // least one problem.
    EXPECT_TRUE(problems.empty()) << c.name << ": " << describeProblem(problems[0]);
  }
}

// Runs the tool itself on three unrelated faults, in the title, in a file and in the number of
// answers, to show that none of them stops the search for the others and that together they give
// exit status 1.
TEST_F(ToolCheck, ReportsEveryFaultAtOnceAndFails) {
  const fs::path dir = quiz("many",
                            "title = \"A|B\"\nkind = \"pictures\"\n"
                            "[[question]]\nanswers = [\"a\"]\npicture = \"gone.jpg\"\n"
                            "[[question]]\nanswers = [\"a\", \"b\"]\npicture = \"p.gif\"\n",
                            {{"p.gif", kGif}});
  const ToolRun run = runTool({"check", dir.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("quiz.toml:1: the title"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("quiz.toml:5: question 1: picture \"gone.jpg\" is missing"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("quiz.toml:7: question 2: it has 2 answers"), std::string::npos) << run.err;
  // The count catches a surplus problem, such as a fourth, which the three searches above would
  // let pass.
  EXPECT_NE(run.err.find("3 problems"), std::string::npos) << run.err;

  // A sound quiz must give 0, or the status of 1 above would prove nothing.
  const ToolRun ok = runTool({"check", quiz("ok", kText + "[[question]]\nanswers = [\"a\"]\n").string()});
  EXPECT_EQ(ok.status, 0) << ok.err;
  // Nothing creates this folder. A path that does not exist must be answered with a message and
  // status 1, like a quiz with faults.
  const ToolRun none = runTool({"check", (scratch / "nowhere").string()});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("not a folder"), std::string::npos) << none.err;
  // A name of 300 characters is longer than the 255 that common file systems take, so asking about
  // the path can itself fail instead of answering that nothing is there. The user must get the
  // same message either way.
  const ToolRun tooLong = runTool({"check", (scratch / std::string(300, 'q')).string()});
  EXPECT_EQ(tooLong.status, 1);
  EXPECT_NE(tooLong.err.find("not a folder"), std::string::npos) << tooLong.err;
}

// The common TOML mistakes in a teacher's words, at the line to mend; the
// parser's own words only for the rare ones.
TEST_F(ToolCheck, SyntaxMistakesAreSaidInPlainWords) {
  // clang-format off
  const CheckCase cases[] = {
      {"unclosed text", "title = \"T\nkind = \"text\"\n", {}, "quiz.toml:1: a text is not closed: a `\"` is missing on line 1"},
      {"missing equals", "title \"T\"\nkind = \"text\"\n", {}, "quiz.toml:1: a \"=\" is missing after 'title'"},
      {"key twice", "title = \"T\"\ntitle = \"U\"\nkind = \"text\"\n", {},
       "quiz.toml:2: 'title' is written twice on line 2 (first on line 1)"},
      {"answers twice in a question", kText + "[[question]]\nanswers = [\"a\"]\nanswers = [\"b\"]\n", {},
       "quiz.toml:5: 'answers' is written twice on line 5 (first on line 4); keep one; a new question starts"},
      {"question header not closed", kText + "[[question]\nanswers = [\"a\"]\n", {},
       "quiz.toml:3: a question header is not closed: \"]]\" is missing"},
      {"list not closed, seen on the next line", kText + "[[question]]\nanswers = [\"a\"\n[[question]]\nanswers = [\"b\"]\n", {},
       "quiz.toml:4: a list is not closed: a \"]\" is missing on line 4"},
      {"bare word", "title = Paris\nkind = \"text\"\n", {},
       "quiz.toml:1: the value of 'title' is not a text on line 1: a text is written in double quotes; write it as title = \"Paris\""},
      {"bare word in a list", kText + "[[question]]\nanswers = [Paris]\n", {},
       "quiz.toml:4: the list 'answers' holds a word that is not in double quotes"},
      {"rare mistake keeps the parser's words", kText + "[[question]]\nanswers = [\"a\"]\ntext = 3x\n", {},
       "quiz.toml:5: the TOML syntax is wrong on line 5 (Error while parsing"},
  };
  // clang-format on
  expectOneProblemEach(cases);
}

// The literal is broken before "arbre" on purpose: a hex escape takes in all the hex digits that
// follow it, so the "a" written directly after \x99 would become part of the escape.
TEST_F(ToolCheck, EveryCharacterOutsideWindows1252IsReportedWithItsPlace) {
  // A typographic apostrophe is Windows-1252; an ideograph, a Greek letter and an emoji are not.
  const std::vector<Problem> problems = check(
      quiz("chars", kText + "[[question]]\nanswers = [\"\xE7\x8E\x8B et \xCE\xB1\"]\ntext = \"l\xE2\x80\x99"
                            "arbre \xF0\x9F\x8C\xB3\"\n"));
  // Two characters in one answer give two problems, so the search goes on after the first find.
  // The apostrophe must add none, or there would be four.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(describeProblem(problems[0])
                .find("quiz.toml:4: question 1: the answer holds '\xE7\x8E\x8B' (U+738B) at character 1"),
            std::string::npos)
      << describeProblem(problems[0]);
  // The position counts characters from 1, not bytes: the ideograph is 1, " et " is 2 to 5 and the
  // Greek letter 6. Counted in UTF-8 bytes it would begin at 8, as the ideograph takes three.
  EXPECT_NE(
      describeProblem(problems[1]).find("quiz.toml:4: question 1: the answer holds '\xCE\xB1' (U+03B1) at character 6"),
      std::string::npos)
      << describeProblem(problems[1]);
  // "l’arbre " is eight characters, though its apostrophe takes three bytes, so the emoji is the
  // ninth; in bytes it would begin at 11.
  EXPECT_NE(describeProblem(problems[2])
                .find("quiz.toml:5: question 1: the question text holds '\xF0\x9F\x8C\xB3' (U+1F333) at character 9"),
            std::string::npos)
      << describeProblem(problems[2]);
}

// A setting of the whole quiz that is wrong is said once; what follows from it
// for each question is not repeated, nor advice the setting would refuse.
TEST_F(ToolCheck, OneMistakeGivesOneMessage) {
  const std::string audio = "title = \"T\"\nkind = \"audio\"\n";
  struct Case {
    const char* name;
    std::string toml;
    std::vector<std::string> expected;  // each problem's line, in order
    // clang-format off
  } cases[] = {
      {"picture reveal in an audio quiz with explanations",
       audio + "reveal = \"picture\"\n" + questions(6, "answers = [\"a\"]\nclip = \"c.mp3\"\nexplanation = \"e\"\n"),
       {"quiz.toml:3: an audio or video quiz shows no picture, so reveal \"picture\""}},
      {"explanations that no reveal shows, in an audio quiz",
       audio + questions(4, "answers = [\"a\"]\nclip = \"c.mp3\"\nexplanation = \"e\"\n"),
       {"quiz.toml:6: questions 1 to 4 have an explanation, but the quiz reveals no text; set reveal = \"text\", or remove"}},
      {"clips missing from some questions",
       audio + "[[question]]\nanswers = [\"a\"]\n[[question]]\nanswers = [\"a\"]\nclip = \"c.mp3\"\n" + questions(2, "answers = [\"a\"]\n"),
       {"quiz.toml:3: questions 1, 3 and 4 have no clip"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<Problem> problems = check(quiz(c.name, c.toml, {{"c.mp3", kMp3}}));
    ASSERT_EQ(problems.size(), c.expected.size()) << c.name << ": " << describeProblem(problems.back());
    // Problems are matched by position, so a case with several expected lines would have to list
    // them in the order in which they are reported.
    for (size_t i = 0; i < problems.size(); ++i) {
      EXPECT_NE(describeProblem(problems[i]).find(c.expected[i]), std::string::npos)
          << c.name << "\n  expected: " << c.expected[i] << "\n  got:      " << describeProblem(problems[i]);
    }
  }
}

// The faults are of different kinds, found by different checks: a missing key, a bar in the
// author, a missing file, a bar in an answer. Their messages must still follow the lines of the
// file, with the missing title, which has no line, before the rest.
TEST_F(ToolCheck, MessagesComeInTheOrderOfTheirLines) {
  const fs::path dir = quiz("order",
                            "kind = \"pictures\"\nauthor = \"A|B\"\n"
                            "[[question]]\nanswers = [\"a\"]\npicture = \"gone.jpg\"\n"
                            "[[question]]\nanswers = [\"a|b\"]\npicture = \"p.gif\"\ncodes = [\"x|y\"]\n",
                            {{"p.gif", kGif}});
  const ToolRun run = runTool({"check", dir.string()});
  const size_t noTitle = run.err.find("the quiz has no title");
  const size_t author = run.err.find("quiz.toml:2:");
  const size_t missing = run.err.find("quiz.toml:5:");
  const size_t answer = run.err.find("quiz.toml:7:");
  // This one assertion covers the other three searches too. npos is the largest size_t, so if an
  // earlier message were absent, its position could not be less than the next one and a comparison
  // below would fail.
  ASSERT_NE(answer, std::string::npos) << run.err;
  EXPECT_LT(noTitle, author) << run.err;
  EXPECT_LT(author, missing) << run.err;
  EXPECT_LT(missing, answer) << run.err;
}

}  // namespace

namespace {

// Reads an example picture from the source tree, so ZEMBO_ROOT must name a tree that holds
// examples/drapeaux. The test below cuts these files at fixed offsets; a replaced picture has to
// suit them.
std::string sample(const char* name) { return readText(fs::path(ZEMBO_ROOT) / "examples" / "drapeaux" / name); }

// check decodes each picture whole; build only walks its structure to the
// end, which finds a file that ends early without the cost of decoding.
TEST_F(ToolCheck, PicturesAreDecodedWholeByCheckAndWalkedToTheirEndByBuild) {
  const std::string jpeg = sample("france.jpg"), gif = sample("belgique.gif"), bmp = sample("autriche.bmp");
  // substr past the end returns the whole text, so with a shorter sample the case cut at 2000
  // bytes would not be cut at all. The offset must also fall inside the scan, and the cut at 300
  // bytes inside a segment before it.
  ASSERT_GT(jpeg.size(), 2000u);
  std::string twoComponents = jpeg;  // a frame header stb_image refuses, of a sound structure
  // FF C0 is the marker of a baseline frame header. A progressive JPEG has FF C2 instead, so the
  // sample has to be a baseline one or the assertion below stops the test.
  const size_t frame = twoComponents.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  // After the marker come the length (2 bytes), the precision (1), the height (2) and the width
  // (2), so the number of components is at offset 9. No length changes, which is why a walk over
  // the segments still finds the file whole and only decoding refuses it.
  twoComponents[frame + 9] = 2;
  std::string hugeInfo = bmp;
  // A BMP file header is 14 bytes long and the info header after it begins with its own size in
  // four little-endian bytes. These four read as 0x7FFFFFFF, the largest signed 32-bit number, so
  // adding any offset to it in an int would overflow.
  hugeInfo.replace(14, 4, std::string("\xFF\xFF\xFF\x7F", 4));
  // An empty text means neither a problem nor a warning at that depth. The JPEG cut inside its
  // scan shows the difference between the depths: a problem when it is decoded, only a warning
  // when its structure is walked.
  struct Case {
    const char* name;
    std::string bytes;
    const char* atCheck;  // substring of the one problem, or of the one warning after "~"
    const char* atBuild;
  };
  // clang-format off
  const Case cases[] = {
      {"whole JPEG", jpeg, "", ""},
      {"JPEG cut after 300 bytes", jpeg.substr(0, 300), "the JPEG ends inside a segment", "the JPEG ends inside a segment"},
      {"JPEG cut inside its scan", jpeg.substr(0, 2000), "a JPEG cut short inside its picture data",
       "~without its end marker (FF D9)"},
      {"JPEG lacking only its end marker", jpeg.substr(0, jpeg.size() - 2), "~without its end marker (FF D9)",
       "~without its end marker (FF D9)"},
      {"JPEG that does not decode", twoComponents, "does not decode", ""},
      {"GIF without its trailer", gif.substr(0, gif.size() - 1), "the GIF ends before its trailer",
       "the GIF ends before its trailer"},
      {"BMP cut in its rows", bmp.substr(0, bmp.size() - 10), "the BMP ends inside its pixel rows",
       "the BMP ends inside its pixel rows"},
      {"BMP info size 0x7FFFFFFF", hugeInfo, "a size no BMP version has", "a size no BMP version has"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The name p.img tells nothing about the type, and yet the messages speak of a JPEG, a GIF or
    // a BMP: the type comes from the bytes of the file.
    const fs::path dir =
        quiz(c.name, "title = \"T\"\nkind = \"pictures\"\n[[question]]\nanswers = [\"a\"]\npicture = \"p.img\"\n",
             {{"p.img", c.bytes}});
    // The source, the problems and the compiled quiz are made anew for each depth, so a warning
    // from the first pass cannot be counted in the second.
    for (const PictureDepth depth : {PictureDepth::Decode, PictureDepth::Structure}) {
      const std::string expected = depth == PictureDepth::Decode ? c.atCheck : c.atBuild;
      const char* at = depth == PictureDepth::Decode ? "check" : "build";
      QuizSource source;
      std::vector<Problem> problems;
      CompiledQuiz compiled;
      QuizFolder folder(dir);
      ASSERT_TRUE(readQuizSource(folder, source, problems));
      compileQuiz(source, folder, compiled, problems, {}, CompileOptions{false, depth});
      // The "~" selects the list in which the message must stand, and the other list must be
      // empty. Thus "~without its end marker (FF D9)" asks for one warning and no problem, and a
      // text without "~" for one problem and no warning.
      const bool warning = !expected.empty() && expected[0] == '~';
      const std::vector<Problem>& found = warning ? compiled.warnings : problems;
      const std::vector<Problem>& none = warning ? problems : compiled.warnings;
      EXPECT_TRUE(none.empty()) << c.name << " at " << at << ": " << describeProblem(none[0]);
      // With nothing expected, both lists have now been seen to be empty, and there is no message
      // to compare.
      if (expected.empty()) {
        EXPECT_TRUE(found.empty()) << c.name << " at " << at << ": " << describeProblem(found[0]);
        continue;
      }
      ASSERT_EQ(found.size(), 1u) << c.name << " at " << at;
      const std::string line = describeProblem(found[0]);
      // Drops the "~", which is a mark of this table and not part of the message.
      EXPECT_NE(line.find(expected.substr(warning ? 1 : 0)), std::string::npos)
          << c.name << " at " << at << ": " << line;
      EXPECT_NE(line.find("\"p.img\""), std::string::npos) << "the file is named: " << line;
    }
  }
}

}  // namespace

namespace {

// The build takes its files from memory as well as from a folder: the same
// source and bytes give the same quiz, and a name it lacks the same problem.
TEST(ToolSourceFiles, FilesHeldInMemoryCompileAsAFolderDoes) {
  const std::string toml = "title = \"T\"\nkind = \"pictures\"\n[[question]]\nanswers = [\"a\"]\npicture = \"a.gif\"\n"
                           "[[question]]\nanswers = [\"b\"]\npicture = \"b.gif\"\n";
  QuizSource source;
  std::vector<Problem> problems;
  // Takes the TOML text itself, where readQuizSource takes a folder; from here on nothing in this
  // test needs a disk.
  ASSERT_TRUE(parseQuizSource(toml, source, problems));
  MemoryFiles files;
  files.files["a.gif"] = std::vector<uint8_t>(fixture::kGif.begin(), fixture::kGif.end());
  CompiledQuiz compiled;
  compileQuiz(source, files, compiled, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(describeProblem(problems[0]),
            "quiz.toml:8: question 2: picture \"b.gif\" is missing; put the file in the quiz folder or mend its name");

  files.files["b.gif"] = files.files["a.gif"];
  // The problem of the first pass has been checked; without this the expectation below would not
  // speak of the second pass alone.
  problems.clear();
  compileQuiz(source, files, compiled, problems);
  EXPECT_TRUE(problems.empty());
  // Two pictures with the same bytes still give an entry each. As compiled is used again without a
  // reset, a count of two also means that the second pass does not add to what the first one left.
  ASSERT_EQ(compiled.images.size(), 2u);
  // The GIF goes into the quiz byte for byte, without being converted.
  EXPECT_EQ(*compiled.images[0].bytes, files.files["a.gif"]);
}

}  // namespace

namespace {

// What the format cannot hold is refused before the checks whose cost grows
// with it: 82,676 questions in a 4 MB quiz.toml, once compared pairwise.
TEST_F(ToolCheck, QuestionsPastTheFormatAreRefusedBeforeTheyAreChecked) {
  // Compared pairwise, this many questions would make about 3.4 billion pairs, so a check that ran
  // before the count is refused would show as a very slow test.
  const int count = 82676;
  std::string toml = kText;
  // A question takes about 50 bytes: 13 for its header, 20 for an answer of five digits and 17 for
  // its text. All of them together come to about 4.12 million bytes, between the two bounds
  // asserted below.
  for (int i = 0; i < count; ++i)
    toml += "[[question]]\nanswers = [\"" + std::to_string(i) + "\"]\ntext = \"Quelle?\"\n";
  ASSERT_GT(toml.size(), 4000000u) << "the fixture is as large as the quiz.toml the tool reads";
  // Past this limit the size of the file could be what is refused, and the number of questions
  // would not be tested.
  ASSERT_LE(toml.size(), static_cast<size_t>(kQuizFileLimit));
  const ToolRun run = runTool({"check", quiz("many", toml).string()}, scratch);
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("quiz.toml:768: question 256: the quiz has 82676 questions, more than the 255 it can hold"),
            std::string::npos)
      << run.err.substr(0, 2000);
  // The colon before the number and the line end after the singular rule out larger counts such as
  // 11 or 21. The output shown on failure is cut, as it could run to thousands of lines.
  EXPECT_NE(run.err.find(": 1 problem\n"), std::string::npos) << "nothing but the count: " << run.err.substr(0, 2000);
}

// A PNG is decoded whole to become a BMP: one whose header declares more
// pixels than a picture may cost is refused from its header, as the same
// small file holding a 2 x 1 picture's data shows (decoding it would say it is damaged).
TEST(ToolPictureBudget, APictureDeclaringAVastSizeIsRefusedBeforeDecoding) {
  std::vector<uint8_t> png(fixture::kPng.begin(), fixture::kPng.end());
  // PNG stores its numbers with the high byte first, so 00 00 1F 40 is 0x1F40 = 8000. As both
  // width and height this declares 64 million pixels, more than the 50 megapixels allowed.
  const uint8_t side[4] = {0x00, 0x00, 0x1F, 0x40};  // 8000, under the player's own header limit
  // The width stands at offset 16, after the signature (8 bytes), the length of the first chunk
  // (4) and its name IHDR (4); the height follows at 20. The chunk's checksum is left as it was,
  // so it no longer matches, and still the size must be what is reported.
  std::copy(side, side + 4, png.begin() + 16);
  std::copy(side, side + 4, png.begin() + 20);
  QuizSource source;
  std::vector<Problem> problems;
  ASSERT_TRUE(
      parseQuizSource("title = \"T\"\nkind = \"pictures\"\n[[question]]\nanswers = [\"a\"]\npicture = \"p.png\"\n",
                      source, problems));
  MemoryFiles files;
  files.files["p.png"] = png;
  // The limit holds at both depths: Structure does not spare the work, because a PNG is decoded to
  // be converted whichever depth is asked for.
  for (const PictureDepth depth : {PictureDepth::Structure, PictureDepth::Decode}) {
    CompiledQuiz compiled;
    problems.clear();
    compileQuiz(source, files, compiled, problems, {}, CompileOptions{false, depth});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(describeProblem(problems[0]),
              "quiz.toml:5: question 1: picture \"p.png\" is a picture of 8000 x 8000 pixels, far more than a "
              "260 x 260 box needs (zembo decodes at most 50 megapixels of a picture); make it smaller: the player "
              "shows it at most 260 x 260 pixels");
  }
  std::vector<uint8_t> fitted;
  PictureFit fit;
  std::string error;
  const uint8_t background[3] = {0, 0, 0};
  // Calls the conversion directly, without compileQuiz before it, to show that it refuses the size
  // by itself: it returns false and gives the reason in error.
  EXPECT_FALSE(fitPicture(png, MediaType::Png, background, fitted, fit, error));
  EXPECT_NE(error.find("megapixels"), std::string::npos) << error;
}

}  // namespace

namespace {

// Builds a key with the given number of parts: dotted(3) is "a.a.a". A key of n parts is 2n - 1
// characters long, so 150,000 parts take 299,999 characters.
std::string dotted(int parts) {
  std::string key = "a";
  for (int i = 1; i < parts; ++i) key += ".a";
  return key;
}

// A header or dotted key nested past any quiz would take the parser as deep
// into the stack as it has parts: refused, with its line, before parsing.
TEST(ToolNesting, KeysNestedPastAnyQuizAreRefusedBeforeTheParserSeesThem) {
  const std::string deep = dotted(150000);
  const std::string head = "title = \"T\"\nkind = \"text\"\n";
  const struct Case {
    const char* name;
    std::string toml;
    int line;  // 0: not refused for its nesting
    // clang-format off
  } cases[] = {
      {"table header", head + "[" + deep + "]\n", 3},
      {"array of tables", head + "[[" + deep + "]]\n", 3},
      {"dotted key", head + deep + " = 1\n", 3},
      {"key of an inline table", head + "x = {b = 1.5, " + deep + " = 2}\n", 3},
      {"after a multi-line string", head + "explanation = \"\"\"a.b.c\n[x.y]\n\"\"\"\n" + dotted(17) + " = 1\n", 6},
      {"dots in strings, numbers and comments", head + "author = \"" + deep + "\"\ny = '" + deep + "'\nz = [1.5, 2.5]  # " +
           deep + "\n", 0},
      {"as deep as allowed", head + "[" + dotted(kMaxTomlKeyParts) + "]\n", 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuizSource source;
    std::vector<Problem> problems;
    const bool parsed = parseQuizSource(c.toml, source, problems);
    const std::string said = problems.empty() ? "" : describeProblem(problems[0]);
    // These sources may have other problems, such as the unknown key y, so neither the result nor
    // the number of problems is checked, only that no message speaks of parts.
    if (c.line == 0) {
      EXPECT_EQ(said.find("parts"), std::string::npos) << said;
      continue;
    }
    EXPECT_FALSE(parsed);
    ASSERT_EQ(problems.size(), 1u);
    // The whole message is compared and names the limit as 16, and a case above uses 17 as the
    // first depth refused. A change of kMaxTomlKeyParts has to be carried into both.
    EXPECT_EQ(said, "quiz.toml:" + std::to_string(c.line) +
                        ": a table header or dotted key of more than 16 parts, which no quiz needs; write it with "
                        "fewer dots: a quiz nests two or three levels, as in [[question]] and its keys");
  }
}

// The same refusal through the tool, where the source is read from a quiz folder and the result is
// an exit status and printed text.
TEST_F(ToolCheck, DeeplyNestedSourceIsRefusedByTheToolWithoutACrash) {
  const std::string toml = "title = \"T\"\nkind = \"text\"\n[" + dotted(150000) + "]\n";
  ASSERT_GT(toml.size(), 300000u);
  const ToolRun run = runTool({"check", quiz("deep", toml).string()}, scratch);
  // Exactly 1 is asked for, not just anything but 0, since a process ended by a stack overflow
  // would not give 0 either.
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("quiz.toml:3: a table header or dotted key of more than 16 parts"), std::string::npos)
      << run.err;
}

}  // namespace
