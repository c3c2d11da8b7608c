// The pictures' outcomes kept across compiles.
#include "build/picture_memo.h"

namespace {

// A check and a build of each kind between two edits use their outcomes;
// older ones belong to pictures no longer in the quiz.
constexpr uint64_t kCompilesKept = 8;

}  // namespace

bool PictureMemo::find(const std::string& key, PictureOutcome& outcome) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = kept_.find(key);
  if (found == kept_.end()) return false;
  found->second.used = compile_;
  outcome = found->second.outcome;
  return true;
}

void PictureMemo::keep(const std::string& key, const PictureOutcome& outcome) {
  std::lock_guard<std::mutex> hold(lock_);
  kept_[key] = Kept{outcome, compile_};
}

void PictureMemo::endCompile() {
  std::lock_guard<std::mutex> hold(lock_);
  for (auto it = kept_.begin(); it != kept_.end();) {
    it = compile_ - it->second.used >= kCompilesKept ? kept_.erase(it) : std::next(it);
  }
  ++compile_;
}

std::string pictureMemoKey(const std::vector<uint8_t>& bytes, const std::string& step) {
  uint64_t fnv = 0xcbf29ce484222325ull, mix = 0x9e3779b97f4a7c15ull;
  for (const uint8_t b : bytes) {
    fnv = (fnv ^ b) * 0x100000001b3ull;
    mix = (mix + b + 1) * 0xff51afd7ed558ccdull;
    mix ^= mix >> 29;
  }
  return std::to_string(fnv) + ":" + std::to_string(mix) + ":" + std::to_string(bytes.size()) + ":" + step;
}
