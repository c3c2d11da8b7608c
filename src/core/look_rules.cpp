// The verdict tones. Portable.
#include "core/look_rules.h"

#include <cstring>

#include "core/verdict.h"

// Picks the tone by exact, case-sensitive comparison with four verdict words; null and every other
// text, even an empty one, fall to Hint.
VerdictTone verdictTone(const char* word) {
  if (!word) return VerdictTone::Hint;
  if (std::strcmp(word, verdict::kAnagram) == 0) return VerdictTone::Anagram;
  if (std::strcmp(word, verdict::kBravo) == 0) return VerdictTone::Right;
  if (std::strcmp(word, verdict::kWrong) == 0) return VerdictTone::Wrong;
  if (std::strcmp(word, verdict::kEmpty) == 0) return VerdictTone::None;
  return VerdictTone::Hint;
}
