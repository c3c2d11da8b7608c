// The mistakes makers make most, each said in English and in French with the
// mend that fits it: [question] for [[question]], Notepad's quiz.toml.txt,
// Quiz.toml, a media name off by its case or accents, a folder of photos
// without quiz.toml, a WAV clip.
#include "build/quiz_compile.h"
#include "build/quiz_source.h"
#include "commands/quiz_folder.h"
#include "text/messages.h"
#include "tool_support.h"

namespace {

using namespace fixture;

// One mistake: the files that make it, and the pieces of text that must all appear in the report
// for each language, in any order.
struct MistakeCase {
  const char* name;
  std::map<std::string, std::string> files;  // quiz.toml among them, or not
  std::vector<std::string> english;          // substrings of the report, "{dir}" for the folder
  std::vector<std::string> french;
};

class ToolMakerMistakes : public ScratchTest {
 protected:
  // Every problem and warning of a folder, one line each, in language.
  std::string report(const fs::path& dir, Language language) {
    // The language is a global setting. It is set before the quiz is read and kept until the last
    // problem is described, so the whole report is in one language.
    setLanguage(language);
    QuizSource source;
    std::vector<Problem> problems;
    CompiledQuiz compiled;
    QuizFolder folder(dir);
    // Compiling needs a source that was read. When reading fails, as with no quiz.toml, the report
    // holds the reading problems alone and compiled.warnings is still empty.
    if (readQuizSource(folder, source, problems)) compileQuiz(source, folder, compiled, problems);
    problems.insert(problems.end(), compiled.warnings.begin(), compiled.warnings.end());
    std::string lines;
    for (const Problem& p : problems) lines += describeProblem(p) + "\n";
    // Back to English, so that a later test in the same process does not inherit French.
    setLanguage(Language::English);
    return lines;
  }
};

// Works on its own copy of the text. The search resumes where the path was put in, so dir must not
// itself contain "{dir}".
std::string withDir(std::string text, const fs::path& dir) {
  for (size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at))
    text.replace(at, 5, dir.string());
  return text;
}

TEST_F(ToolMakerMistakes, EachIsSaidWithItsMendInBothLanguages) {
  const std::string head = "title = \"T\"\nkind = \"text\"\n";
  // The accents case stores É as a plain E followed by a combining accent (CC 81), and the report
  // must quote that name byte for byte while the quiz says "ete.gif". The WAV header is built with
  // its length, 16, because it contains zero bytes that would end a C string early.
  const MistakeCase cases[] = {
      {"single brackets",
       {{"quiz.toml", head + "[question]\nanswers = [\"Paris\"]\n"}},
       {"quiz.toml:3: question 1: a question is headed [question], with single brackets; write it with double "
        "brackets: [[question]]"},
       {"quiz.toml:3 : question 1 : une question commence par [question], avec des crochets simples ; écrivez-la "
        "avec des crochets doubles : [[question]]"}},
      {"single brackets after double ones",
       {{"quiz.toml", head + "[[question]]\nanswers = [\"a\"]\n[ question ]\nanswers = [\"b\"]\n"}},
       {"quiz.toml:5: a question is headed [question]"},
       {"quiz.toml:5 : une question commence par [question]"}},
      {"Notepad's name",
       {{"quiz.toml.txt", head}},
       {"quiz.toml.txt: the file is named quiz.toml.txt", "rename it quiz.toml", "\"File name extensions\""},
       {"quiz.toml.txt : le fichier s’appelle quiz.toml.txt", "renommez-le quiz.toml",
        "« Extensions de noms de fichiers »"}},
      {"capitals",
       {{"QUIZ.TOML", head}},
       {"QUIZ.TOML: the file is named QUIZ.TOML, and the tool reads quiz.toml, in small letters; rename it quiz.toml"},
       {"QUIZ.TOML : le fichier s’appelle QUIZ.TOML, et l’outil lit quiz.toml, en minuscules ; renommez-le quiz.toml"}},
      {"a folder of photos",
       {{"IMG_0001.JPG", kPng}, {"notes.txt", "x"}},
       {"the folder holds pictures but no quiz.toml; to make a quiz of these pictures, run: zembo new {dir}-quiz "
        "--from-pictures {dir}"},
       {"le dossier contient des images mais pas de quiz.toml ; pour faire un quiz de ces images, lancez : zembo new "
        "{dir}-quiz --from-pictures {dir}"}},
      {"a folder of nothing",
       {{"notes.txt", "x"}},
       {"no such file; a quiz source is a folder holding quiz.toml"},
       {"ce fichier n’existe pas ; un quiz est un dossier qui contient quiz.toml"}},
      {"a picture's capitals",
       {{"quiz.toml",
         "title = \"T\"\nkind = \"pictures\"\n[[question]]\nanswers = [\"Paris\"]\npicture = \"paris.jpg\"\n"},
        {"Paris.JPG", kGif}},
       {"picture \"paris.jpg\" is missing; the folder holds \"Paris.JPG\": write the name exactly so"},
       {"l’image « paris.jpg » est introuvable ; le dossier contient « Paris.JPG » : écrivez ce nom exactement"}},
      {"a picture's accents, composed apart by the Mac that saved it",
       {{"quiz.toml",
         "title = \"T\"\nkind = \"pictures\"\n[[question]]\nanswers = [\"x\"]\npicture = \"photos/ete.gif\"\n"},
        {"photos/E\xCC\x81te\xCC\x81.gif", kGif}},
       {"the folder holds \"photos/E\xCC\x81te\xCC\x81.gif\""},
       {"le dossier contient « photos/E\xCC\x81te\xCC\x81.gif »"}},
      {"a WAV clip",
       {{"quiz.toml", "title = \"T\"\nkind = \"audio\"\n[[question]]\nanswers = [\"x\"]\nclip = \"son.wav\"\n"},
        {"son.wav", std::string("RIFF\x04\x00\x00\x00WAVEfmt ", 16)}},
       {"clip \"son.wav\" is a WAV sound", "with Audacity, a free program (File > Export > Export as MP3), or with "
                                           "ffmpeg -i IN -c:a libmp3lame -q:a 4 OUT.mp3"},
       {"le clip « son.wav » est un son WAV", "avec Audacity, un logiciel libre et gratuit (Fichier > Exporter > "
                                              "Exporter en MP3), ou avec ffmpeg"}},
  };
  int n = 0;
  for (const MistakeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a numbered folder of its own, so the quiz.toml of one cannot hide the missing
    // quiz.toml of the next.
    const fs::path dir = scratch / ("case" + std::to_string(++n));
    fs::create_directories(dir);
    for (const auto& [file, bytes] : c.files) writeBytes(dir / file, bytes);
    // Both reports are made from the same folder, so they differ only by language.
    const std::string english = report(dir, Language::English), french = report(dir, Language::French);
    for (const std::string& e : c.english) EXPECT_NE(english.find(withDir(e, dir)), std::string::npos) << english;
    for (const std::string& f : c.french) EXPECT_NE(french.find(withDir(f, dir)), std::string::npos) << french;
  }
}

// The command the mend gives makes the quiz.
TEST_F(ToolMakerMistakes, AFolderOfPhotosIsToldTheCommandThatMakesItsQuiz) {
  // The folder is checked by its relative name from scratch, so the command in the mend is short
  // and can be written out in full below.
  const fs::path photos = scratch / "photos";
  writeBytes(photos / "Tour Eiffel.png", kPng);
  // LC_ALL and LC_MESSAGES outrank LANG, so they are removed for LANG=C to give English whatever
  // the machine's locale.
  const ToolRun checked = runTool({"check", "photos"}, scratch, "env -u LC_ALL -u LC_MESSAGES LANG=C");
  const std::string command = "zembo new photos-quiz --from-pictures photos";
  // An ASSERT, because running the command proves nothing if the mend does not give it. The
  // arguments below repeat it word by word and must be kept in step with it.
  ASSERT_NE(checked.err.find(command), std::string::npos) << checked.err;
  EXPECT_EQ(runTool({"new", "photos-quiz", "--from-pictures", "photos"}, scratch).status, 0);
  // Making the quiz is not enough: the new folder must also pass the check that the photo folder
  // failed.
  EXPECT_EQ(runTool({"check", "photos-quiz"}, scratch).status, 0);
}

// A name that only looks near is no match: another letter, or the file itself
// in another folder.
TEST_F(ToolMakerMistakes, ANearNameIsOnlyCaseAndAccents) {
  // "parks.jpg" is one letter away from "paris.jpg", and "old/paris.jpg" has the right name in the
  // wrong folder. Suggesting either could put the wrong picture in the quiz.
  const fs::path dir =
      quiz("q", "title = \"T\"\nkind = \"pictures\"\n[[question]]\nanswers = [\"x\"]\npicture = \"paris.jpg\"\n",
           {{"parks.jpg", kGif}, {"old/paris.jpg", kGif}});
  const std::string english = report(dir, Language::English);
  // The general mend is expected here; a near match would have replaced it with "the folder holds
  // ...".
  EXPECT_NE(english.find("picture \"paris.jpg\" is missing; put the file in the quiz folder or mend its name"),
            std::string::npos)
      << english;
}

// Files held in memory, as a browser gives them, name the near file too.
TEST(ToolMakerMistakesInMemory, AMissingFileNamesTheOneOffByCaseOrAccents) {
  // This needs no scratch folder, so it is a plain TEST; gtest does not let TEST and TEST_F share
  // a suite name, hence the separate one.
  MemoryFiles files;
  // Here É and é are single composed characters, where the folder case above has them composed
  // apart, so both spellings are covered. The three bytes are never looked at, since both reads
  // fail on the name.
  files.files["photos/\xC3\x89t\xC3\xA9.JPG"] = {1, 2, 3};
  std::vector<uint8_t> bytes;
  FileFault fault;
  EXPECT_FALSE(files.read("photos/ete.jpg", 100, bytes, fault));
  EXPECT_EQ(fault.mend, "the folder holds \"photos/\xC3\x89t\xC3\xA9.JPG\": write the name exactly so in quiz.toml "
                        "(capitals and accents count)");
  // The same fault is passed again, so the second read must replace the mend left by the first.
  // "eta" differs by a letter, not by an accent, and gets the general advice.
  EXPECT_FALSE(files.read("photos/eta.jpg", 100, bytes, fault));
  EXPECT_EQ(fault.mend, "put the file in the quiz folder or mend its name");
}

}  // namespace
