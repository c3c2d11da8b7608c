// Reading a built quiz back into its source files.
#include "build/built_quiz.h"

#include <algorithm>

#include "build/web_page.h"

// Tells a page from an exe, unpacks either into a stored quiz, and turns that into source files.
// readBuiltQuiz chooses its reader by isWebPage. The MZ test comes first, so an exe that contains
// the marker text still counts as an exe.
bool isWebPage(const std::vector<uint8_t>& file) {
  static const char kQuizData[] = "id=\"quiz-data\"";
  if (file.size() >= 2 && file[0] == 'M' && file[1] == 'Z') return false;
  return std::search(file.begin(), file.end(), kQuizData, kQuizData + sizeof kQuizData - 1) != file.end();
}

bool readBuiltQuiz(const std::vector<uint8_t>& file, StoredQuiz& stored, std::string& error) {
  if (!isWebPage(file)) return readQuizExe(file, stored, error);
  std::vector<PeResource> resources;
  return readWebPage(std::string(file.begin(), file.end()), resources, error) &&
         readQuizResources(resources, stored, error);
}

std::vector<MediaOut> dumpedFiles(StoredQuiz& stored, QuizSource& source) {
  std::vector<MediaOut> media;
  // Fills both source and media, so it must run before quiz.toml is written and the files are
  // counted.
  sourceOfStoredQuiz(stored, source, media);
  const std::string toml = writeQuizToml(source);
  std::vector<MediaOut> files;
  files.reserve(media.size() + 1);
  files.push_back(MediaOut{kQuizFileName, std::vector<uint8_t>(toml.begin(), toml.end())});
  for (MediaOut& m : media) files.push_back(std::move(m));
  return files;
}
