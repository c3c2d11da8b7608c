// Reading a quiz folder for the build room.
#include "commands/quiz_folder.h"

#include <system_error>

#include "text/files.h"

namespace fs = std::filesystem;

bool QuizFolder::read(const std::string& name, uintmax_t maxBytes, std::vector<uint8_t>& bytes, FileFault& fault) {
  const fs::path path = dir_ / pathFromUtf8(name);
  std::string error;
  // A link may lead anywhere; only what lies in the folder is the quiz's.
  std::error_code exists;
  if (fs::exists(path, exists) && !resolvesInside(path, dir_)) {
    fault = {"leads out of the quiz folder through a symbolic link",
             "put the file itself in the quiz folder, not a link to it"};
    return false;
  }
  if (!readFile(path, bytes, error, maxBytes)) {
    std::error_code ec;  // a name too long for the file system throws otherwise
    if (!fs::exists(path, ec)) fault = missingFile();
    else fault = {error.substr(error.rfind(": ") + 2), "give a readable file"};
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
    problems.push_back(Problem{pathToUtf8(dir), 0, 0, "not a folder", "give the folder that holds quiz.toml"});
    return false;
  }
  const fs::path file = dir / kQuizFileName;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!readFile(file, bytes, error, kQuizFileLimit)) {
    problems.push_back(Problem{pathToUtf8(file), 0, 0, error.substr(error.rfind(": ") + 2),
                               "a quiz source is a folder holding quiz.toml (see docs/quiz-format.md)"});
    return false;
  }
  folder.inputs_.push_back(file);
  return parseQuizSource(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), source, problems);
}
