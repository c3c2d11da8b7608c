// A quiz folder on disk as the build room's source files: quiz.toml and the
// media files it names, read from the folder, each path read kept so that an
// output is never written over one of them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "build/quiz_source.h"
#include "build/source_files.h"
#include "text/problems.h"

class QuizFolder final : public SourceFiles {
 public:
  explicit QuizFolder(std::filesystem::path dir) : dir_(std::move(dir)) {}

  bool read(const std::string& name, uintmax_t maxBytes, std::vector<uint8_t>& bytes, FileFault& fault) override;

  const std::filesystem::path& dir() const { return dir_; }
  // quiz.toml and every media file read, in the order read.
  const std::vector<std::filesystem::path>& inputs() const { return inputs_; }

 private:
  friend bool readQuizSource(QuizFolder& folder, QuizSource& source, std::vector<Problem>& problems);
  std::filesystem::path dir_;
  std::vector<std::filesystem::path> inputs_;
};

// Reads and parses the folder's quiz.toml. Problems of syntax, unknown keys
// and wrong types go to problems; false when the folder or its quiz.toml
// could not be read or parsed at all.
bool readQuizSource(QuizFolder& folder, QuizSource& source, std::vector<Problem>& problems);
