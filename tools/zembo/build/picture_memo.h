// What checking and fitting each picture gave, kept across compiles of one
// source: the browser workshop checks the quiz as its maker types, and a
// picture whose bytes, background, options and language are the same gives
// the same problems and the same fitted bytes, so they are taken from here
// rather than decoded again. The command line compiles once and keeps none.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// A picture step's results, without the place its problems are said at.
struct PictureOutcome {
  std::vector<std::pair<std::string, std::string>> problems, warnings;  // what and mend
  std::shared_ptr<const std::vector<uint8_t>> stored;                   // null when refused
  bool fitted = false;
  uint64_t bytesBefore = 0, bytesAfter = 0;
};

class PictureMemo {
 public:
  // The outcome kept under key; false when there is none.
  bool find(const std::string& key, PictureOutcome& outcome);
  void keep(const std::string& key, const PictureOutcome& outcome);
  // Ends a compile: outcomes no compile of the last few has used go.
  void endCompile();

 private:
  struct Kept {
    PictureOutcome outcome;
    uint64_t used;  // the compile that last found or kept it
  };
  std::mutex lock_;  // pictures are fitted on several workers
  std::map<std::string, Kept> kept_;
  uint64_t compile_ = 0;
};

// The key of a picture's step: two independent 64-bit hashes of its bytes
// and their size, then what else its outcome depends on.
std::string pictureMemoKey(const std::vector<uint8_t>& bytes, const std::string& step);
