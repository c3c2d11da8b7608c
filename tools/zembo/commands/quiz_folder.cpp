// Reading a quiz folder for the build room.
#include "commands/quiz_folder.h"

#include <algorithm>
#include <system_error>

#include "build/quiz_check.h"
#include "text/cp1252.h"
#include "text/files.h"
#include "text/messages.h"

namespace fs = std::filesystem;

namespace {

// A folder is looked through this far for the name a maker meant.
constexpr int kNamesLooked = 10000;

// The names in folder, at most kNamesLooked of them; none when it cannot be read.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  for (int n = 0; !ec && it != end && n < kNamesLooked; it.increment(ec), ++n)
    names.push_back(pathToUtf8(it->path().filename()));
  return names;
}

// The file beside the missing name (relative to the quiz folder) whose name
// differs from it only in case or accents, or an empty text.
std::string nearName(const fs::path& dir, const std::string& name) {
  const fs::path wanted = pathFromUtf8(name);
  const std::string folded = foldedName(pathToUtf8(wanted.filename()));
  for (const std::string& present : namesIn(dir / wanted.parent_path())) {
    if (foldedName(present) == folded) return pathToUtf8(wanted.parent_path() / pathFromUtf8(present));
  }
  return std::string();
}

// A path as a maker types it on a command line: in double quotes when it holds a blank.
std::string shellWord(const std::string& path) {
  return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

// Why a folder has no quiz.toml, when its files tell: Notepad's quiz.toml.txt,
// the name in capitals, or photos a quiz can be made from. False when they do not.
bool explainMissingQuizFile(const fs::path& dir, std::vector<Problem>& problems) {
  std::string name;
  switch (whyNoQuizFile(namesIn(dir), name)) {
    case MissingQuizFile::AsText:
      problems.push_back(Problem{pathToUtf8(dir / pathFromUtf8(name)), 0, 0, message(MessageId::QuizFileAsText),
                                 message(MessageId::QuizFileAsTextMend), false, ""});
      return true;
    case MissingQuizFile::OtherCase:
      problems.push_back(Problem{pathToUtf8(dir / pathFromUtf8(name)), 0, 0,
                                 message(MessageId::QuizFileCase, {{"name", name}}),
                                 message(MessageId::QuizFileCaseMend), false, ""});
      return true;
    case MissingQuizFile::Untold: return false;
    case MissingQuizFile::Pictures: break;
  }
  // The new quiz goes beside the photos: "photos" gives "photos-quiz".
  fs::path photos = dir.filename().empty() ? dir.parent_path() : dir;
  std::error_code ec;
  if (photos.empty() || photos.filename() == "." || photos.filename() == "..")
    photos = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  const fs::path made = photos.parent_path() / pathFromUtf8(pathToUtf8(photos.filename()) + "-quiz");
  problems.push_back(Problem{pathToUtf8(dir / kQuizFileName), 0, 0, message(MessageId::FolderOfPictures),
                             message(MessageId::FolderOfPicturesMend,
                                     {{"new", shellWord(pathToUtf8(made))}, {"folder", shellWord(pathToUtf8(photos))}}),
                             false, ""});
  return true;
}

}  // namespace

bool QuizFolder::read(const std::string& name, uintmax_t maxBytes, std::vector<uint8_t>& bytes, FileFault& fault) {
  const fs::path path = dir_ / pathFromUtf8(name);
  std::string error;
  // A link may lead anywhere; only what lies in the folder is the quiz's.
  std::error_code exists;
  if (fs::exists(path, exists) && !resolvesInside(path, dir_)) {
    fault = {message(MessageId::LinkOutOfQuiz), message(MessageId::LinkOutOfQuizMend)};
    return false;
  }
  if (!readFile(path, bytes, error, maxBytes)) {
    std::error_code ec;  // a name too long for the file system throws otherwise
    if (!fs::exists(path, ec)) {
      fault = missingFile();
      const std::string near = nearName(dir_, name);
      if (!near.empty()) fault.mend = message(MessageId::NearNameMend, {{"name", near}});
    } else fault = {error.substr(error.rfind(": ") + 2), message(MessageId::GiveReadableFile)};
    return false;
  }
  inputs_.push_back(path);
  return true;
}

bool readQuizSource(QuizFolder& folder, QuizSource& source, std::vector<Problem>& problems) {
  source = QuizSource{};
  folder.inputs_.clear();
  const fs::path& dir = folder.dir();
  std::error_code ec;  // a name too long for the file system throws otherwise
  if (!fs::is_directory(dir, ec)) {
    problems.push_back(
        Problem{pathToUtf8(dir), 0, 0, message(MessageId::NotAFolder), message(MessageId::NotAFolderMend), false, ""});
    return false;
  }
  const fs::path file = dir / kQuizFileName;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!readFile(file, bytes, error, kQuizFileLimit)) {
    std::error_code missing;
    if (!fs::exists(file, missing) && explainMissingQuizFile(dir, problems)) return false;
    problems.push_back(Problem{pathToUtf8(file), 0, 0, error.substr(error.rfind(": ") + 2),
                               message(MessageId::QuizFileMissingMend), false, ""});
    return false;
  }
  folder.inputs_.push_back(file);
  return parseQuizSource(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), source, problems);
}
