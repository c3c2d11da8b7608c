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
#include "text/messages.h"
#include "text/problems.h"

namespace fs = std::filesystem;

namespace {

// "1 question", "3 questions".
std::string questionCount(size_t n) {
  return countedMessage(n, MessageId::CountQuestionOne, MessageId::CountQuestionMany);
}

// A picture the build has just read whole: the same bound as its.
constexpr uintmax_t kPictureFileLimit = uintmax_t(512) << 20;

// The folder test comes before the write, so a refused output leaves whatever file is already
// there untouched. On false, error holds the reason.
bool writeText(const std::string& out, const std::string& dir, const std::string& text, std::string& error) {
  const fs::path target = pathFromUtf8(out);
  if (isUnder(target, pathFromUtf8(dir))) {
    error = message(MessageId::ExportInsideQuiz, {{"out", out}, {"dir", dir}});
    return false;
  }
  return writeFileAtomically(target, std::vector<uint8_t>(text.begin(), text.end()), error);
}

// Both formats may be asked for in one run. GIFT is written first, so when a picture or the XML
// then fails, the command fails but the GIFT file stays.
int runExport(const std::string& dir, const std::string& gift, const std::string& xml) {
  if (gift.empty() && xml.empty()) return fail(message(MessageId::ExportNothingAsked));
  QuizSource source;
  CompiledQuiz compiled;
  // compileSource has already reported the problems, so only the status is left to give. With the
  // default options, warnings alone do not stop an export.
  if (!compileSource(dir, source, compiled, BuildOptions{})) return kExitFailure;
  std::string error;
  const size_t n = source.questions.size();
  const bool clips = source.kind.text == "audio" || source.kind.text == "video";
  if (!gift.empty()) {
    if (!writeText(gift, dir, writeGift(source), error)) return fail(error);
    // fail is called only to print on stderr and its status is dropped: the file is already
    // written, and these notes do not make the command fail.
    for (const size_t q : giftMisreads(source))
      fail(describeProblem(Problem{gift, 0, static_cast<int>(q), message(MessageId::ExportGiftArrow),
                                   message(MessageId::ExportGiftArrowMend), true, ""}));
    std::printf("%s\n",
                message(MessageId::ExportGiftWritten, {{"file", gift}, {"questions", questionCount(n)}}).c_str());
  }
  if (!xml.empty()) {
    // The pictures as given, not as fitted for the player: Moodle shows them larger.
    QuizFolder folder(pathFromUtf8(dir));
    // Keyed by the name written in the quiz. Two questions sharing a.png, one of them also
    // revealing b.png, give 2 entries, which is the count reported at the end.
    PictureFiles pictures;
    for (const SourceQuestion& q : source.questions) {
      for (const SourceText* name : {&q.picture, &q.revealPicture}) {
        // The count test has to come before the read below, because pictures[name] creates the
        // entry: this is what makes a shared picture be read once.
        if (name->text.empty() || pictures.count(name->text)) continue;
        FileFault fault;
        // The entry exists even when the read fails, but the return that follows drops the whole
        // map, so an empty picture never reaches the XML.
        if (!folder.read(name->text, kPictureFileLimit, pictures[name->text], fault))
          return fail(message(MessageId::ExportPictureFault,
                              {{"dir", dir}, {"picture", name->text}, {"what", fault.what}, {"mend", fault.mend}}));
      }
    }
    if (!writeText(xml, dir, writeMoodleXml(source, pictures), error)) return fail(error);
    std::printf("%s\n", message(MessageId::ExportMoodleXmlWritten,
                                {{"file", xml},
                                 {"questions", questionCount(n)},
                                 {"pictures", countedMessage(pictures.size(), MessageId::CountPictureOne,
                                                             MessageId::CountPictureMany)}})
                            .c_str());
  }
  // Said once at the end, whichever formats were written. The quiz's kind alone decides it, not
  // whether a given question has a clip.
  if (clips) std::printf("%s\n", message(MessageId::ExportClipsLeftOut, {{"dir", dir}}).c_str());
  return 0;
}

}  // namespace

void addExportCommand(CLI::App& app, int& status) {
  struct Options {
    std::string dir, gift, moodleXml;
  };
  // Shared with the callback, which runs while the command line is parsed, when this function's
  // own locals are gone.
  auto options = std::make_shared<Options>();
  auto* exporter = app.add_subcommand("export", message(MessageId::HelpExport));
  exporter->footer(message(MessageId::HelpExportFooter));
  exporter->add_option("DIR", options->dir, message(MessageId::HelpQuizFolder))->required();
  exporter->add_option("--gift", options->gift, message(MessageId::HelpExportGift));
  exporter->add_option("--moodle-xml", options->moodleXml, message(MessageId::HelpExportMoodleXml));
  // Options not given stay empty strings, which runExport takes as not asked for. With both empty
  // it reports that and writes nothing.
  exporter->callback([options, &status] { status = runExport(options->dir, options->gift, options->moodleXml); });
}
