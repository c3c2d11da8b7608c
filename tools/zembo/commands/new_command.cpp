// zembo new: a quiz folder to start from. A commented quiz.toml of a kind, the
// quiz of a spreadsheet's table, or a picture quiz of a folder of pictures;
// what it writes is checked at once, each problem with its row of the table.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <map>
#include <system_error>

#include "commands/command_support.h"
#include "commands/commands.h"
#include "core/quiz_contract.h"
#include "text/csv.h"
#include "text/files.h"
#include "build/exchange.h"
#include "build/new_quiz.h"
#include "build/quiz_compile.h"
#include "build/quiz_source.h"
#include "commands/quiz_folder.h"
#include "text/messages.h"

namespace fs = std::filesystem;

namespace {

// The table's folder on disk, where the media it names lie.
class TableFolder final : public TableMedia {
 public:
  explicit TableFolder(fs::path folder) : folder_(std::move(folder)) {}
  // A missing file is told apart from one that exists but resolves outside the folder through a
  // link, so that each can get its own message. shown is set first and is thus filled for every
  // result.
  Found find(const std::string& relative, std::string& shown) override {
    const fs::path from = folder_ / pathFromUtf8(relative);
    std::error_code ec;
    // Tidied for display only: img/../a.png is shown as a.png, while the tests below use the path
    // as it was joined.
    shown = pathToUtf8(from.lexically_normal());
    if (!fs::is_regular_file(from, ec)) return Found::Missing;
    return resolvesInside(from, folder_) ? Found::Yes : Found::Link;
  }

 private:
  // runNew gives the same folder as base to writeQuizFolder, so a file found here is the one
  // copied later. The two must stay the same.
  fs::path folder_;
};

void sayNotes(const NewQuiz& made) {
  for (const std::string& note : made.notes) std::fprintf(stderr, "%s\n", note.c_str());
}

// ---- Picture folders -----------------------------------------------------

bool quizOfPictures(const fs::path& folder, bool inPlace, NewQuiz& made, std::string& error) {
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && isPictureName(pathToUtf8(it->path().filename())))
      names.push_back(pathToUtf8(it->path().filename()));
  }
  // ec is set when the folder cannot be opened or the listing breaks off midway. Either is a
  // failure, so that a partial listing does not become a quiz with pictures lacking.
  if (ec) {
    error = message(MessageId::FolderNotListed, {{"dir", pathToUtf8(folder)}, {"reason", ec.message()}});
    return false;
  }
  if (names.empty()) {
    error = message(MessageId::FolderWithoutPictures, {{"dir", pathToUtf8(folder)}});
    return false;
  }
  // A directory is listed in no set order, so the names are sorted before the quiz is made from
  // them.
  sortInReadingOrder(names);
  for (const std::string& name : names) {
    // is_regular_file follows links, so a link to a picture elsewhere gets into names. One that
    // leads out of the folder refuses the whole quiz.
    if (!resolvesInside(folder / pathFromUtf8(name), folder)) {
      error = message(MessageId::PictureLinkOut, {{"file", pathToUtf8(folder / pathFromUtf8(name))}});
      return false;
    }
  }
  // In place, the pictures already lie in the quiz folder and runNew writes only quiz.toml, so no
  // copies are asked for.
  quizOfPictureNames(names, pathToUtf8(folder), !inPlace, made);
  sayNotes(made);
  return true;
}

// ---- GIFT and Moodle XML -------------------------------------------------

// Moodle exports whole question banks, pictures inside: well under this.
constexpr uintmax_t kExchangeFileLimit = uintmax_t(256) << 20;

// Whether --from names GIFT (.gift) or Moodle XML (.xml) rather than a table.
bool isExchangeFile(const std::string& file) {
  const std::string ext = endingLower(file);
  return ext == ".gift" || ext == ".xml";
}

// The quiz of a GIFT or Moodle XML file, each question skipped reported;
// false with a reason when it makes no quiz or names a picture it does not
// hold. GIFT names pictures lying beside it, taken only from inside its
// folder, as a table's are; Moodle XML carries its own.
bool quizOfExchangeFile(const std::string& file, NewQuiz& made, fs::path& base, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!readFile(pathFromUtf8(file), bytes, error, kExchangeFileLimit)) return false;
  std::string text(bytes.begin(), bytes.end());
  // Drops the UTF-8 byte order mark, so that the reader starts at the first real character. A text
  // shorter than three bytes simply does not match.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  const bool xml = endingLower(file) == ".xml";
  ExchangeQuiz quiz;
  const bool read = xml ? readMoodleXml(text, quiz, error) : readGift(text, quiz, error);
  // Reported before read is looked at, so the reasons are seen even when the file makes no quiz.
  // fail only prints here; skipped questions do not by themselves stop the command.
  for (const std::string& why : quiz.skipped) fail(message(MessageId::ExchangeSkipped, {{"file", file}, {"why", why}}));
  if (!read) {
    error = message(MessageId::PathFault, {{"path", file}, {"fault", error}});
    return false;
  }

  std::error_code ec;
  // Absolute and with its links resolved, as this folder is both what the pictures are tested
  // against and the base they are copied from.
  const fs::path folder = fs::weakly_canonical(fs::absolute(pathFromUtf8(file), ec).parent_path(), ec);
  std::map<std::string, bool> taken;
  for (const ExchangePicture& picture : quiz.pictures) {
    const fs::path relative = pathFromUtf8(picture.name).lexically_normal();
    // Normalising first leaves any .. that climbs out at the front: img/../a.png becomes a.png and
    // passes, img/../../a.png becomes ../a.png and is refused. The root name test catches C:a.png
    // on Windows, which counts as relative. The empty test must stay ahead of *relative.begin(),
    // which needs a first part.
    if (relative.empty() || !relative.is_relative() || relative.has_root_name() || *relative.begin() == "..") {
      error = message(MessageId::ExchangePictureOutside, {{"file", file}, {"picture", picture.name}});
      return false;
    }
    const std::string name = relative.generic_u8string();
    // Compared after normalising, so a.png and ./a.png are one file and the first is kept.
    if (!taken.emplace(name, true).second) continue;
    // An empty from tells writeQuizFolder to write the bytes held here, as for Moodle XML. For
    // GIFT, from is filled in below and the file is copied from the folder instead.
    MediaCopy copy{{}, name, picture.bytes};
    if (!xml) {
      copy.from = name;
      const fs::path from = folder / relative;
      if (!fs::is_regular_file(from, ec)) {
        error = message(MessageId::ExchangePictureMissing,
                        {{"file", file}, {"picture", picture.name}, {"path", pathToUtf8(from)}});
        return false;
      }
      if (!resolvesInside(from, folder)) {
        error = message(MessageId::ExchangePictureLink, {{"file", file}, {"picture", picture.name}});
        return false;
      }
    }
    made.copies.push_back(std::move(copy));
  }
  made.source = std::move(quiz.source);
  made.questionLines = std::move(quiz.questionLines);
  // Given back only on success. On failure made may already hold some copies, so the caller must
  // not go on with it; runNew stops there.
  base = folder;
  return true;
}

// ---- Writing and checking ------------------------------------------------

// All of the folder or nothing: written beside it, then renamed into place.
// The media are copied from base.
bool writeQuizFolder(const fs::path& target, const std::string& toml, const std::vector<MediaCopy>& copies,
                     const fs::path& base, std::string& error) {
  std::error_code ec;
  const fs::path staging = temporarySibling(fs::absolute(target, ec));
  // False also when the folder already exists, so the files always go into a folder newly made by
  // this call.
  if (!fs::create_directories(staging, ec)) {
    error = message(MessageId::FolderNotCreated, {{"dir", pathToUtf8(target)}});
    return false;
  }
  bool ok = writeFileAtomically(staging / kQuizFileName, std::vector<uint8_t>(toml.begin(), toml.end()), error);
  for (size_t i = 0; ok && i < copies.size(); ++i) {
    const fs::path to = staging / pathFromUtf8(copies[i].name);
    // A name may hold folders: img/a.png needs img made in staging first. ec is not looked at
    // here, since a folder that could not be made shows up as the failed write or copy that
    // follows.
    fs::create_directories(to.parent_path(), ec);
    if (copies[i].from.empty()) {
      ok = writeFileAtomically(to, copies[i].bytes, error);
    } else if (!fs::copy_file(base / pathFromUtf8(copies[i].from), to, ec)) {
      error = message(MessageId::CopyFailed,
                      {{"file", pathToUtf8(base / pathFromUtf8(copies[i].from))}, {"reason", ec.message()}});
      ok = false;
    }
  }
  if (ok) {
    // The target is given up only once every file is written. If it is absent, remove does
    // nothing; if something has been put in it meanwhile, remove leaves it and the rename reports
    // the failure.
    fs::remove(target, ec);  // an empty folder only, checked before
    fs::rename(staging, target, ec);
    if (ec) error = message(MessageId::FolderNotCreatedWhy, {{"dir", pathToUtf8(target)}, {"reason", ec.message()}});
    ok = !ec;
  }
  // Runs after ec's reason has been copied into error, which is what the caller reports.
  if (!ok) fs::remove_all(staging, ec);
  return ok;
}

// Checks the folder as zembo check would; each problem of a question also
// names the line of the table it came from.
int checkNewQuiz(const std::string& dir, const NewQuiz& made, const std::string& from) {
  // The quiz is read back from the disk rather than taken from made, so the check covers the toml
  // text and the media as written.
  QuizSource source;
  CompiledQuiz compiled;
  std::vector<Problem> problems;
  QuizFolder folder(pathFromUtf8(dir));
  // Compiling is tried only on a source that was read. If reading fails, the problems it gathered
  // are reported alone.
  if (readQuizSource(folder, source, problems)) compileQuiz(source, folder, compiled, problems);
  for (const Problem& p : problems) {
    std::fprintf(stderr, "%s%s\n", describeProblem(p).c_str(), tableLineOf(made, p.question, from).c_str());
  }
  const size_t count = source.questions.size();
  // Any entry in problems gives the failure status, but the folder stays on disk, so it can be
  // mended there instead of being made again.
  if (!problems.empty()) {
    return fail(message(MessageId::NewWithProblems,
                        {{"dir", dir},
                         {"problems",
                          countedMessage(problems.size(), MessageId::CountProblemOne, MessageId::CountProblemMany)}}));
  }
  std::printf("%s\n",
              message(MessageId::NewMade,
                      {{"dir", dir},
                       {"questions", countedMessage(count, MessageId::CountQuestionOne, MessageId::CountQuestionMany)},
                       {"kind", source.kind.text},
                       {"from", from}})
                  .c_str());
  return 0;
}

// Makes a quiz from one of four starts: a kind's template, an exchange file, a table or a picture
// folder. The last three fill made and base and share the ending below. The target is tested first
// and nothing is written until made is complete, so a bad input leaves no folder behind.
int runNew(const std::string& dir, const std::string& kind, const std::string& csv, const std::string& pictures) {
  std::error_code ec;
  const fs::path target = pathFromUtf8(dir);
  if (!kind.empty() && !isKind(kind)) return fail(message(MessageId::NewUnknownKind, {{"kind", kind}}));
  if (kind.empty() && csv.empty() && pictures.empty()) return fail(message(MessageId::NewStartFrom));

  // equivalent compares the folders themselves and not their spelling, so . and ../photos match
  // when they are the same place. It reports an error for paths that do not exist, hence exists
  // first.
  const bool inPlace = !pictures.empty() && fs::exists(target, ec) &&
                       fs::equivalent(target, pathFromUtf8(pictures), ec);
  // In place the folder is expected to hold pictures, so it need not be empty; it must only have
  // no quiz file yet, which would be overwritten. Otherwise an existing target must be an empty
  // folder.
  if (inPlace) {
    if (fs::exists(target / kQuizFileName, ec)) return fail(message(MessageId::NewHoldsQuiz, {{"dir", dir}}));
  } else if (fs::exists(target, ec) && !(fs::is_directory(target, ec) && fs::is_empty(target, ec))) {
    return fail(message(MessageId::NewExists, {{"dir", dir}}));
  }
  const std::string title = quizName(target);

  NewQuiz made;
  std::string error, from;
  fs::path base;  // where the media are copied from
  // --from serves for tables as well, so the exchange endings must be tested before the table
  // branch, which takes every other name.
  if (!csv.empty() && isExchangeFile(csv)) {
    from = pathToUtf8(pathFromUtf8(csv).filename());
    if (!quizOfExchangeFile(csv, made, base, error)) return fail(error);
  } else if (!csv.empty()) {
    from = pathToUtf8(pathFromUtf8(csv).filename());
    std::vector<uint8_t> bytes;
    if (!readFile(pathFromUtf8(csv), bytes, error, kTableFileLimit)) return fail(error);
    CsvTable table;
    if (!readCsv(bytes, tableSeparator(csv), table, error))
      return fail(message(MessageId::PathFault, {{"path", csv}, {"fault", error}}));
    std::vector<std::string> errors;
    // Made absolute before taking the parent: a bare table.csv has an empty parent path, while its
    // absolute form gives the current folder.
    base = fs::absolute(pathFromUtf8(csv), ec).parent_path();
    TableFolder media(base);
    quizOfTable(table, media, kind, csv, made, errors);
    sayNotes(made);
    // The errors are all listed before giving up, so a table with three faults can be mended in
    // one go.
    for (const std::string& e : errors) {
      std::fprintf(stderr, "%s\n", message(MessageId::ToolNote, {{"file", csv}, {"note", e}}).c_str());
    }
    if (!errors.empty()) return fail(message(MessageId::NewNotWritten, {{"dir", dir}}));
  } else if (!pictures.empty()) {
    from = pictures;
    if (!fs::is_directory(pathFromUtf8(pictures), ec))
      return fail(message(MessageId::PathFault, {{"path", pictures}, {"fault", message(MessageId::NotAFolder)}}));
    if (!quizOfPictures(pathFromUtf8(pictures), inPlace, made, error)) return fail(error);
    base = pathFromUtf8(pictures);
  }

  // Only a kind was given; the test at the top rules out all three being empty. The template names
  // no media to copy, so base stays empty, and this path returns without checkNewQuiz.
  if (csv.empty() && pictures.empty()) {
    const std::string toml = templateToml(kind, title);
    if (!writeQuizFolder(target, toml, {}, base, error)) return fail(error);
    std::printf("%s\n",
                message(MessageId::NewTemplate, {{"dir", dir}, {"kind", kind}, {"file", kQuizFileName}}).c_str());
    return 0;
  }
  // Must come before tomlOfNewQuiz, which writes made out as it then stands.
  settleNewQuiz(made, title);
  const std::string toml = tomlOfNewQuiz(made, from);
  // In place only quiz.toml is added, and the pictures around it are left as they are. Swapping in
  // a staging folder would mean removing the user's own folder.
  const bool written = inPlace ? writeFileAtomically(target / kQuizFileName,
                                                     std::vector<uint8_t>(toml.begin(), toml.end()), error)
                               : writeQuizFolder(target, toml, made.copies, base, error);
  if (!written) return fail(error);
  return checkNewQuiz(dir, made, from);
}

}  // namespace

void addNewCommand(CLI::App& app, int& status) {
  struct Options {
    std::string dir, kind, table, pictures;
  };
  auto options = std::make_shared<Options>();
  auto* make = app.add_subcommand("new", message(MessageId::HelpNew));
  make->footer(message(MessageId::HelpNewFooter));
  make->add_option("DIR", options->dir, message(MessageId::HelpNewDir))->required();
  auto* kindOption = make->add_option("--kind", options->kind, message(MessageId::HelpNewKind));
  auto* fromOption = make->add_option("--from", options->table, message(MessageId::HelpNewFrom));
  auto* picturesOption = make->add_option("--from-pictures", options->pictures,
                                          message(MessageId::HelpNewFromPictures));
  // Pictures go with neither a table nor a kind. --kind and --from may be given together, and
  // runNew then passes the kind on to quizOfTable.
  fromOption->excludes(picturesOption);
  kindOption->excludes(picturesOption);
  make->callback(
      [options, &status] { status = runNew(options->dir, options->kind, options->table, options->pictures); });
}
