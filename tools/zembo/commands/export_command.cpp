// zembo export: a quiz's questions as GIFT or Moodle XML for a school's
// platform. The formats are the build room's (build/exchange); here the quiz
// folder is read and the files written. Reading them back is zembo new --from.
#include <cstdio>
#include <memory>

#include "commands/command_support.h"
#include "commands/commands.h"
#include "commands/quiz_folder.h"
#include "build/exchange.h"
#include "text/files.h"

namespace fs = std::filesystem;

namespace {

// A picture the build has just read whole: the same bound as its.
constexpr uintmax_t kPictureFileLimit = uintmax_t(512) << 20;

bool writeText(const std::string& out, const std::string& dir, const std::string& text, std::string& error) {
  const fs::path target = pathFromUtf8(out);
  if (isUnder(target, pathFromUtf8(dir))) {
    error = out + ": inside the quiz folder " + dir + "; write it elsewhere";
    return false;
  }
  return writeFileAtomically(target, std::vector<uint8_t>(text.begin(), text.end()), error);
}

int runExport(const std::string& dir, const std::string& gift, const std::string& xml) {
  if (gift.empty() && xml.empty()) return fail("say what to write: --gift OUT.txt, --moodle-xml OUT.xml or both");
  QuizSource source;
  CompiledQuiz compiled;
  if (!compileSource(dir, source, compiled, BuildOptions{})) return kExitFailure;
  std::string error;
  const size_t n = source.questions.size();
  const bool clips = source.kind.text == "audio" || source.kind.text == "video";
  if (!gift.empty()) {
    if (!writeText(gift, dir, writeGift(source), error)) return fail(error);
    for (const size_t q : giftMisreads(source))
      std::fprintf(stderr, "zembo: %s: warning: question %zu: an answer or the explanation holds \"->\", which GIFT cannot escape: Moodle reads a "
                   "matching question; use --moodle-xml for it\n", gift.c_str(), q);
    std::printf("%s: %zu question%s as GIFT\n", gift.c_str(), n, n == 1 ? "" : "s");
  }
  if (!xml.empty()) {
    // The pictures as given, not as fitted for the player: Moodle shows them larger.
    QuizFolder folder(pathFromUtf8(dir));
    PictureFiles pictures;
    for (const SourceQuestion& q : source.questions) {
      for (const SourceText* name : {&q.picture, &q.revealPicture}) {
        if (name->text.empty() || pictures.count(name->text)) continue;
        FileFault fault;
        if (!folder.read(name->text, kPictureFileLimit, pictures[name->text], fault))
          return fail(dir + ": picture \"" + name->text + "\" " + fault.what + "; " + fault.mend);
      }
    }
    if (!writeText(xml, dir, writeMoodleXml(source, pictures), error)) return fail(error);
    std::printf("%s: %zu question%s as Moodle XML, %zu picture%s inside\n", xml.c_str(), n, n == 1 ? "" : "s",
                pictures.size(), pictures.size() == 1 ? "" : "s");
  }
  if (clips) std::printf("%s: the clips stay out (Moodle gets each question's text or clip name)\n", dir.c_str());
  return 0;
}

}  // namespace

void addExportCommand(CLI::App& app, int& status) {
  struct Options {
    std::string dir, gift, moodleXml;
  };
  auto options = std::make_shared<Options>();
  auto* exporter = app.add_subcommand("export", "Write a quiz's questions for Moodle: GIFT, Moodle XML or both");
  exporter->footer("Each question becomes a short-answer question (two answers: two GIFT questions, one cloze question\n"
                   "in Moodle XML); zembo new DIR --from FILE.gift (or .xml) reads them back.");
  exporter->add_option("DIR", options->dir, "Quiz folder holding quiz.toml")->required();
  exporter->add_option("--gift", options->gift, "GIFT file to write");
  exporter->add_option("--moodle-xml", options->moodleXml, "Moodle XML file to write (pictures inside)");
  exporter->callback([options, &status] { status = runExport(options->dir, options->gift, options->moodleXml); });
}
