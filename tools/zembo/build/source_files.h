// The files of a quiz source, by the names quiz.toml gives them (UTF-8,
// relative to the quiz folder): the commands read a folder's, a browser
// workshop gives those it holds in memory. The build reads nothing else.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "text/cp1252.h"
#include "text/messages.h"

// Why a file was not given: said after its key and name ("picture "a.jpg" is missing").
struct FileFault {
  std::string what;
  std::string mend;
};

inline FileFault missingFile() { return {message(MessageId::FileMissing), message(MessageId::FileMissingMend)}; }

class SourceFiles {
 public:
  virtual ~SourceFiles() = default;
  // The whole file name, at most maxBytes of it; false with the fault otherwise.
  virtual bool read(const std::string& name, uintmax_t maxBytes, std::vector<uint8_t>& bytes, FileFault& fault) = 0;
  // Every name it holds, when it can tell them at no cost (to explain a
  // missing quiz.toml); none otherwise.
  virtual std::vector<std::string> names() const { return {}; }
};

// Files held in memory, by name.
class MemoryFiles final : public SourceFiles {
 public:
  std::map<std::string, std::vector<uint8_t>> files;

  bool read(const std::string& name, uintmax_t maxBytes, std::vector<uint8_t>& bytes, FileFault& fault) override {
    const auto found = files.find(name);
    if (found == files.end()) {
      fault = missingFile();
      const std::string folded = foldedName(name);
      for (const auto& [present, unused] : files) {
        if (foldedName(present) == folded) fault.mend = message(MessageId::NearNameMend, {{"name", present}});
      }
      return false;
    }
    if (found->second.size() > maxBytes) {
      fault = {message(MessageId::FileTooLarge, {{"size", found->second.size()}, {"max", maxBytes}}),
               message(MessageId::GiveReadableFile)};
      return false;
    }
    bytes = found->second;
    return true;
  }

  std::vector<std::string> names() const override {
    std::vector<std::string> all;
    for (const auto& [name, unused] : files) all.push_back(name);
    return all;
  }
};
