// zembo new: the templates of each kind, the quiz of a table in each dialect
// spreadsheets save, and the quiz of a folder of pictures, each built.
#include "build/quiz_source.h"
#include "commands/quiz_folder.h"
#include "tool_support.h"

namespace {

using namespace fixture;

// Drives the command-line tool as a subprocess in a scratch folder and judges it by exit status,
// error text and the files it leaves behind. A successful case usually takes three steps: run
// writes a quiz folder, read parses its quiz.toml with the library's own reader, and build packs
// it with the stub player. A refused case checks the message and then that the target folder does
// not exist. Cases in one test share the scratch folder, so they either use a new target name each
// time or rely on the earlier refusals having created nothing.
class ToolNew : public ScratchTest {
 protected:
  ToolRun run(const std::vector<std::string>& args) { return runTool(args, scratch); }
  // Each call writes the same out.exe in the scratch folder, beside the quiz folders and not in
  // one of them. Tests that build several quizzes therefore also rely on build accepting an output
  // file that exists.
  ToolRun build(const fs::path& dir) {
    return runTool({"build", dir.string(), "-o", (scratch / "out.exe").string(), "--player", ZEMBO_TEST_STUB}, scratch);
  }
  // ASSERT macros cannot be used in a function that returns a value, so a failed parse is recorded
  // and the source comes back as far as it was filled.
  QuizSource read(const fs::path& dir) {
    QuizSource source;
    std::vector<Problem> problems;
    QuizFolder folder(dir);
    EXPECT_TRUE(readQuizSource(folder, source, problems));
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : describeProblem(problems[0]));
    return source;
  }
};

// Gives one string per question, its answers joined by "+", so a single vector comparison checks
// the number of questions, their order and every answer. Answers Tintin and Hergé become
// "Tintin+Hergé".
std::vector<std::string> answersOf(const QuizSource& s) {
  std::vector<std::string> out;
  for (const SourceQuestion& q : s.questions) {
    std::string all;
    for (const SourceText& a : q.answers) all += (all.empty() ? "" : "+") + a.text;
    out.push_back(all);
  }
  return out;
}

TEST_F(ToolNew, TemplateOfEachKindParsesAndPassesCheckOnceItsMediaIsThere) {
  const struct {
    const char* kind;
    const char* media;
    // A reference member has to be bound, so the text row names kGif too; its null media means
    // those bytes are not written.
    const std::string& bytes;
  } kinds[] = {{"text", nullptr, kGif},
               {"pictures", "tour-eiffel.jpg", kGif},
               {"audio", "canard.mp3", kMp3},
               {"video", "canard.avi", kAvi}};
  for (const auto& k : kinds) {
    // The folder bears the kind's name, which is why the title can be compared with k.kind below.
    const fs::path dir = scratch / k.kind;
    const ToolRun made = run({"new", dir.string(), "--kind", k.kind});
    ASSERT_EQ(made.status, 0) << made.err;
    const QuizSource source = read(dir);
    EXPECT_EQ(source.kind.text, k.kind);
    EXPECT_EQ(source.title.text, k.kind) << "the title is the folder's name";
    // The leading newline makes this match a comment that starts a line after the first, not a #
    // inside a value.
    EXPECT_NE(readText(dir / "quiz.toml").find("\n# "), std::string::npos) << "the template is commented";
    if (k.media) {
      // Check has to fail before the file is added; otherwise its success afterwards would not
      // show that the media was looked for.
      EXPECT_NE(run({"check", dir.string()}).status, 0) << k.kind << ": its media is still to add";
      writeBytes(dir / k.media, k.bytes);
    }
    const ToolRun checked = run({"check", dir.string()});
    EXPECT_EQ(checked.status, 0) << k.kind << ": " << checked.err;
  }
  // The kind is refused before anything is written, so the folder must not exist even though its
  // path was valid.
  const ToolRun unknown = run({"new", (scratch / "x").string(), "--kind", "photos"});
  EXPECT_NE(unknown.status, 0);
  EXPECT_NE(unknown.err.find("text, pictures, audio and video"), std::string::npos) << unknown.err;
  EXPECT_FALSE(fs::exists(scratch / "x"));
}

TEST_F(ToolNew, TableOfEachDialectBecomesAQuizThatBuilds) {
  const struct Case {
    const char* file;
    // Some literals are split in two because a hex escape takes every hex digit after it: "\xA8ce"
    // would be read as one escape, not as a byte followed by "ce". The rows vary separator,
    // encoding and line ending; the first also has a byte order mark and a last row of bare
    // separators that must not become a question.
    std::string bytes;
    std::vector<std::string> answers;
    std::vector<std::string> texts;
    // clang-format off
  } cases[] = {
      {"excel-utf8.csv",
       "\xEF\xBB\xBFR\xC3\xA9ponse;Question;Remarque\r\nAth\xC3\xA8nes;Gr\xC3\xA8" "ce;facile\r\nRome;Italie;\r\n;;\r\n",
       {"Ath\xC3\xA8nes", "Rome"}, {"Gr\xC3\xA8" "ce", "Italie"}},
      {"excel-1252.csv", "r\xE9ponse;question\r\nAth\xE8nes;Gr\xE8" "ce\r\nl\x92" "Aquila;Italie\r\n",
       {"Ath\xC3\xA8nes", "l\xE2\x80\x99" "Aquila"}, {"Gr\xC3\xA8" "ce", "Italie"}},
      {"commas.csv", "text,answer\n\"Pays-Bas, capitale\",Amsterdam\n\"Le \"\"grand\"\" port\",Rotterdam\n",
       {"Amsterdam", "Rotterdam"}, {"Pays-Bas, capitale", "Le \"grand\" port"}},
      {"tabs.tsv", "answer\tanswer2\ttext\nTintin\tHerg\xC3\xA9\tLe reporter\nAst\xC3\xA9rix\tGoscinny\tLe Gaulois\n",
       {"Tintin+Herg\xC3\xA9", "Ast\xC3\xA9rix+Goscinny"}, {"Le reporter", "Le Gaulois"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    writeBytes(scratch / c.file, c.bytes);
    // Each case gets its own folder, such as quiz-tabs.tsv, since new refuses a folder that
    // already has something in it.
    const fs::path dir = scratch / (std::string("quiz-") + c.file);
    const ToolRun made = run({"new", dir.string(), "--from", (scratch / c.file).string()});
    ASSERT_EQ(made.status, 0) << c.file << ": " << made.err;
    const QuizSource source = read(dir);
    EXPECT_EQ(source.kind.text, "text") << c.file;
    // Answers are compared as UTF-8 whatever the table's encoding: the single byte 92 in
    // excel-1252.csv must come out as the three bytes E2 80 99, the curly apostrophe of l’Aquila.
    EXPECT_EQ(answersOf(source), c.answers) << c.file;
    std::vector<std::string> texts;
    for (const SourceQuestion& q : source.questions) texts.push_back(q.text.text);
    // The quoting is undone here: in commas.csv the comma inside quotes stays part of the text,
    // and each doubled quote becomes one.
    EXPECT_EQ(texts, c.texts) << c.file;
    const ToolRun built = build(dir);
    EXPECT_EQ(built.status, 0) << c.file << ": " << built.err;
  }
  // Runs the first table again, still in the scratch folder, into a new target to look at its
  // warning. Columns count from 1, so Réponse, Question, Remarque makes the unknown one column 3.
  EXPECT_NE(runTool({"new", (scratch / "again").string(), "--from", (scratch / "excel-utf8.csv").string()}, scratch)
                .err.find("column 3 ('Remarque') is left out"),
            std::string::npos)
      << "a column of its own is said to be left out";
}

TEST_F(ToolNew, TableNamingMediaCopiesThemAndRevealsWhatItsColumnsGive) {
  writeBytes(scratch / "table" / "images" / "fr.gif", kGif);
  writeBytes(scratch / "table" / "paris.png", kPng);
  writeBytes(scratch / "table" / "it.gif", kGif);
  // The first row writes its path with a backslash and the second goes through "..", two spellings
  // that must both end up as plain relative names with forward slashes. The second row leaves its
  // last column empty.
  writeBytes(scratch / "table" / "drapeaux.csv", "image;r\xC3\xA9ponse;explication;image_r\xC3\xA9v\xC3\xA9l\xC3\xA9"
                                                 "e\n"
                                                 "images\\fr.gif;France;Capitale Paris;paris.png\n"
                                                 "images/../it.gif;Italie;Capitale Rome;\n");
  // The quiz lies beside the table's folder, so the build below can find the pictures only if they
  // were copied.
  const fs::path dir = scratch / "drapeaux";
  const ToolRun made = run({"new", dir.string(), "--from", (scratch / "table" / "drapeaux.csv").string()});
  ASSERT_EQ(made.status, 0) << made.err;
  const QuizSource source = read(dir);
  EXPECT_EQ(source.kind.text, "pictures");
  // The explanation column gives the text part and the reveal picture column the picture part,
  // although the second row has no reveal picture.
  EXPECT_EQ(source.reveal.text, "text+picture");
  // Stops the test here if a row was lost, because the next lines index both questions.
  ASSERT_EQ(source.questions.size(), 2u);
  EXPECT_EQ(source.questions[0].picture.text, "images/fr.gif") << "a name inside the table's folder is kept";
  EXPECT_EQ(source.questions[0].revealPicture.text, "paris.png");
  EXPECT_EQ(source.questions[1].picture.text, "it.gif") << "a name that stays inside is kept in its plain form";
  EXPECT_EQ(source.questions[1].explanation.text, "Capitale Rome");
  EXPECT_EQ(readText(dir / "images" / "fr.gif"), kGif);
  const ToolRun built = build(dir);
  EXPECT_EQ(built.status, 0) << built.err;

  // This table and the next have the same clip and answer columns, so the kind has to come from
  // the clip itself: the mp3 gives audio, the avi gives video.
  writeBytes(scratch / "sons" / "t.csv", "clip,answer\ncanard.mp3,canard\n");
  writeBytes(scratch / "sons" / "canard.mp3", kMp3);
  ASSERT_EQ(run({"new", (scratch / "sons-quiz").string(), "--from", (scratch / "sons" / "t.csv").string()}).status, 0);
  EXPECT_EQ(read(scratch / "sons-quiz").kind.text, "audio");
  writeBytes(scratch / "films" / "t.csv", "clip,answer\nchat.avi,chat\n");
  writeBytes(scratch / "films" / "chat.avi", kAvi);
  ASSERT_EQ(run({"new", (scratch / "films-quiz").string(), "--from", (scratch / "films" / "t.csv").string()}).status,
            0);
  EXPECT_EQ(read(scratch / "films-quiz").kind.text, "video");
}

TEST_F(ToolNew, TableThatCannotMakeAQuizIsRefusedWithItsLineAndWritesNothing) {
  const struct Case {
    std::string table;
    const char* says;
    // clang-format off
  } cases[] = {
      {"question;mot\nFrance;Paris\n", "line 1: no answer column"},
      {"answer;picture\nParis;paris.gif\nRome;rome.gif\n", "line 2: the picture 'paris.gif' is not a file"},
      {"answer;text\nParis;France;en Europe\n", "line 2: a value in column 3"},
      {"answer;answer\nParis;Rome\n", "the columns 1 and 2 both name"},
      {"answer\n\"Paris\nRome\n", "line 2: a quoted text is not closed"},
      {"answer\n", "no row of questions"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Every case overwrites the same table and aims at the same folder q, which works because no
    // refused case may create it.
    writeBytes(scratch / "t.csv", c.table);
    const ToolRun made = run({"new", (scratch / "q").string(), "--from", (scratch / "t.csv").string()});
    EXPECT_NE(made.status, 0) << c.says;
    EXPECT_NE(made.err.find(c.says), std::string::npos) << made.err;
    EXPECT_FALSE(fs::exists(scratch / "q")) << c.says;
  }
  // Lists the whole scratch folder and not just q, so a temporary folder left beside the target
  // would be caught as well.
  EXPECT_EQ(listFolder(scratch), std::vector<std::string>{"t.csv"}) << "nothing left behind";
}

// A table may come from anybody: it copies nothing from outside its own
// folder, by an absolute path, a path leading up, or a link; every row is
// checked before anything is copied.
TEST_F(ToolNew, TableNamingAFileOutsideItsFolderIsRefusedAndCopiesNothing) {
  // The file outside really exists, so a refusal cannot be put down to a missing picture.
  writeBytes(scratch / "secret" / "s.gif", kGif);
  writeBytes(scratch / "table" / "ok.gif", kGif);
  fs::create_symlink(scratch / "secret" / "s.gif", scratch / "table" / "link.gif");
  fs::create_directories(scratch / "table" / "sub");
  // Here the link is a folder in the middle of the path and the last part, s.gif, is an ordinary
  // file. Looking at the last part alone would miss it.
  fs::create_directory_symlink(scratch / "secret", scratch / "table" / "sub" / "far");
  const std::string absolute = (scratch / "secret" / "s.gif").string();
  const struct Case {
    std::string row;
    // A std::string and not a const char*, because the absolute path, and so its message, is known
    // only at run time.
    std::string says;
    // clang-format off
  } cases[] = {
      {absolute, "line 3: the picture '" + absolute + "' lies outside the table's folder"},
      {"../secret/s.gif", "line 3: the picture '../secret/s.gif' lies outside the table's folder"},
      {"link.gif", "line 3: the picture 'link.gif' leads out of the table's folder through a symbolic link"},
      {"sub/far/s.gif", "line 3: the picture 'sub/far/s.gif' leads out of the table's folder through a symbolic link"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    writeBytes(scratch / "table" / "t.csv", "picture;answer\nok.gif;a\n" + c.row + ";b\n");
    const ToolRun made = run({"new", (scratch / "q").string(), "--from", (scratch / "table" / "t.csv").string()});
    EXPECT_NE(made.status, 0);
    EXPECT_NE(made.err.find(c.says), std::string::npos) << made.err;
    EXPECT_FALSE(fs::exists(scratch / "q")) << "not even the row inside is copied";
  }
  EXPECT_EQ(listFolder(scratch), (std::vector<std::string>{"secret", "table"})) << "nothing left behind";

  // A folder of pictures holding a link out of it is refused in the same way.
  fs::create_directories(scratch / "photos");
  // An ordinary picture again comes beside the link, so the folder as a whole must be refused, not
  // just the link skipped.
  writeBytes(scratch / "photos" / "a.gif", kGif);
  fs::create_symlink(scratch / "secret" / "s.gif", scratch / "photos" / "b.gif");
  const ToolRun pictures = run({"new", (scratch / "q").string(), "--from-pictures", (scratch / "photos").string()});
  EXPECT_NE(pictures.status, 0);
  EXPECT_NE(pictures.err.find("b.gif: a symbolic link out of the folder"), std::string::npos) << pictures.err;
  EXPECT_FALSE(fs::exists(scratch / "q"));
}

// A column the quiz's kind cannot show is left out with a warning naming
// it; the quiz is written from the rest, and builds.
TEST_F(ToolNew, AColumnTheKindCannotShowIsLeftOutWithAWarning) {
  writeBytes(scratch / "sons" / "canard.mp3", kMp3);
  // The reveal picture exists, so it is the quiz's kind and not a missing file that gets its
  // column left out.
  writeBytes(scratch / "sons" / "mare.gif", kGif);
  const struct Case {
    const char* table;
    const char* warning;
    const char* kind;
    // The reveal follows from the columns that are kept: with its explanation dropped the text
    // list reveals none, while the audio quiz keeps its explanation and reveals text.
    const char* reveal;
    // clang-format off
  } cases[] = {
      {"question;r\xC3\xA9ponse;explication\nFrance;Paris;Capitale\nItalie;Rome;\n",
       "warning: column 3 ('explication') is left out: a text list shows no explanation", "text", "none"},
      {"clip;answer;explanation;reveal_picture\ncanard.mp3;canard;Il nage;mare.gif\n",
       "warning: column 4 ('reveal_picture') is left out: only a picture quiz shows a reveal picture", "audio", "text"},
  };
  // clang-format on
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    writeBytes(scratch / "sons" / "t.csv", c.table);
    // The counter gives q0 and then q1, as the quiz of the first case is still there when the
    // second runs.
    const fs::path dir = scratch / ("q" + std::to_string(n++));
    const ToolRun made = run({"new", dir.string(), "--from", (scratch / "sons" / "t.csv").string()});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.err.find(c.warning), std::string::npos) << made.err;
    const QuizSource source = read(dir);
    EXPECT_EQ(source.kind.text, c.kind);
    EXPECT_EQ(source.reveal.text, c.reveal);
    for (const SourceQuestion& q : source.questions) {
      EXPECT_TRUE(q.revealPicture.text.empty());
      // The audio quiz may show an explanation, so the field has to be empty for the text list
      // alone.
      if (source.kind.text == "text") EXPECT_TRUE(q.explanation.text.empty());
    }
    EXPECT_FALSE(fs::exists(dir / "mare.gif")) << "a left-out column's media is not copied";
    const ToolRun built = build(dir);
    EXPECT_EQ(built.status, 0) << built.err;
  }
}

TEST_F(ToolNew, ProblemsOfTheWrittenQuizNameTheirLineOfTheTable) {
  writeBytes(scratch / "t.csv", "answer;text\nParis;France\n\"Rome \";Italie\nBerlin|;Allemagne\n");
  const ToolRun made = run({"new", (scratch / "q").string(), "--from", (scratch / "t.csv").string()});
  EXPECT_NE(made.status, 0);
  EXPECT_NE(made.err.find("question 2: "), std::string::npos) << made.err;
  EXPECT_NE(made.err.find("(t.csv line 3)"), std::string::npos) << made.err;
  EXPECT_NE(made.err.find("(t.csv line 4)"), std::string::npos) << made.err;
  EXPECT_NE(made.err.find("written, but 2 problems"), std::string::npos) << made.err;
  // Unlike a table that is refused outright, this one leaves its quiz behind with all three
  // questions. The read helper also expects no problems, so the two reported are found by checks
  // beyond parsing.
  EXPECT_EQ(read(scratch / "q").questions.size(), 3u) << "the quiz is kept for mending";
}

// A camera's file name makes no answer: each such picture is a warning that
// says to type the answer; names a teacher gave are none.
TEST_F(ToolNew, PicturesNamedByTheCameraAreWarnedOf) {
  const struct {
    const char* file;
    // Several false rows are near misses of true ones: a bare number against a date and time, a
    // letter with digits against P1010001, a name starting with Image against a messaging app's.
    bool camera;
    // clang-format off
  } cases[] = {
      {"IMG_20240612_101502.jpg", true},
      {"DSC_0042.JPG", true},
      {"DSCN1234.gif", true},
      {"PXL_20240612_101502123.MP.jpg", true},
      {"WhatsApp Image 2024-06-12 at 10.15.02.jpeg", true},
      {"P1010001.gif", true},
      {"20240612_101502.gif", true},
      {"IMG_1234 (1).gif", true},
      {"Tour Eiffel.gif", false},
      {"1984.gif", false},
      {"A380.gif", false},
      {"Pise 2.gif", false},
      {"Image de Paris.gif", false},
  };
  // clang-format on
  const fs::path pictures = scratch / "photos";
  for (const auto& c : cases) writeBytes(pictures / c.file, kGif);
  const ToolRun made = run({"new", (scratch / "q").string(), "--from-pictures", pictures.string()});
  // The warnings do not make the command fail.
  ASSERT_EQ(made.status, 0) << made.err;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The search takes in the quotes and the full file name, so one picture's warning cannot pass
    // for another's.
    const size_t at = made.err.find(std::string("'") + c.file + "' bears the name the camera gave it");
    // Comparing the two flags catches both a missing warning and a needless one.
    EXPECT_EQ(at != std::string::npos, c.camera) << made.err;
  }
  // The answer is the file name without its extension and with underscores turned into spaces.
  EXPECT_NE(made.err.find("so the quiz asks for \"IMG 20240612 101502\"; type its answer in quiz.toml"),
            std::string::npos)
      << made.err;
}

TEST_F(ToolNew, FolderOfPicturesGivesAQuestionPerPictureInReadingOrder) {
  const fs::path pictures = scratch / "photos";
  writeBytes(pictures / "Tour_Eiffel.gif", kGif);
  // Sorted byte by byte, "10 Big Ben" would come before "2 Colisée"; reading order compares the
  // numbers and puts 2 first.
  writeBytes(pictures / "10 Big Ben.png", kPng);
  writeBytes(pictures / "2 Colis\xC3\xA9"
                        "e.GIF",
             kGif);
  writeBytes(pictures / "notes.txt", "not a picture");
  const fs::path dir = scratch / "monuments";
  const ToolRun made = run({"new", dir.string(), "--from-pictures", pictures.string()});
  ASSERT_EQ(made.status, 0) << made.err;
  const QuizSource source = read(dir);
  EXPECT_EQ(source.kind.text, "pictures");
  EXPECT_EQ(answersOf(source), (std::vector<std::string>{"2 Colis\xC3\xA9"
                                                         "e",
                                                         "10 Big Ben", "Tour Eiffel"}));
  // Just the answer has its underscore replaced; the picture keeps the file's real name, or it
  // would not be found.
  EXPECT_EQ(source.questions[2].picture.text, "Tour_Eiffel.gif");
  EXPECT_EQ(readText(dir / "Tour_Eiffel.gif"), kGif) << "the pictures are copied";
  EXPECT_FALSE(fs::exists(dir / "notes.txt"));
  ToolRun built = build(dir);
  EXPECT_EQ(built.status, 0) << built.err;

  // In the picture folder itself, only quiz.toml is added.
  ASSERT_EQ(run({"new", pictures.string(), "--from-pictures", pictures.string()}).status, 0);
  // The list is in byte order, as listFolder sorts it: "10" before "2", and capitals before small
  // letters.
  EXPECT_EQ(listFolder(pictures), (std::vector<std::string>{"10 Big Ben.png",
                                                            "2 Colis\xC3\xA9"
                                                            "e.GIF",
                                                            "Tour_Eiffel.gif", "notes.txt", "quiz.toml"}));
  built = build(pictures);
  EXPECT_EQ(built.status, 0) << built.err;
  // The quiz.toml written a moment ago now blocks the same command, so a file someone has edited
  // is not overwritten.
  const ToolRun again = run({"new", pictures.string(), "--from-pictures", pictures.string()});
  EXPECT_NE(again.status, 0);
  EXPECT_NE(again.err.find("already holds a quiz.toml"), std::string::npos) << again.err;

  const ToolRun taken = run({"new", dir.string(), "--kind", "text"});
  EXPECT_NE(taken.status, 0) << "a folder that is not empty is never written into";
  EXPECT_NE(taken.err.find("already exists"), std::string::npos) << taken.err;
  // The folder exists but is empty, which tells "no picture" apart from a wrong path.
  fs::create_directories(scratch / "empty");
  const ToolRun none = run({"new", (scratch / "q").string(), "--from-pictures", (scratch / "empty").string()});
  EXPECT_NE(none.status, 0);
  EXPECT_NE(none.err.find("no picture in it"), std::string::npos) << none.err;
}

}  // namespace
