// The files of a quiz source, by the names quiz.toml gives them (UTF-8,
// relative to the quiz folder): the commands read a folder's, a browser
// workshop gives those it holds in memory. The build reads nothing else.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Why a file was not given: said after its key and name ("picture "a.jpg" is missing").
struct FileFault {
  std::string what;
  std::string mend;
};

inline FileFault missingFile() { return {"is missing", "put the file in the quiz folder or mend its name"}; }

class SourceFiles {
 public:
  virtual ~SourceFiles() = default;
  // The whole file name, at most maxBytes of it; false with the fault otherwise.
  virtual bool read(const std::string& name, uintmax_t maxBytes, std::vector<uint8_t>& bytes, FileFault& fault) = 0;
};

// Files held in memory, by name.
class MemoryFiles final : public SourceFiles {
 public:
  std::map<std::string, std::vector<uint8_t>> files;

  bool read(const std::string& name, uintmax_t maxBytes, std::vector<uint8_t>& bytes, FileFault& fault) override {
    const auto found = files.find(name);
    if (found == files.end()) return fault = missingFile(), false;
    if (found->second.size() > maxBytes) {
      fault = {std::to_string(found->second.size()) + " bytes, more than the " + std::to_string(maxBytes) +
                   " a quiz can carry",
               "give a readable file"};
      return false;
    }
    bytes = found->second;
    return true;
  }
};
