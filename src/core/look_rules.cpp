// The verdict tones and the page's ink. Portable.
#include "core/look_rules.h"

#include <cmath>
#include <cstring>

#include "core/verdict.h"

VerdictTone verdictTone(const char* word) {
  if (!word) return VerdictTone::Hint;
  if (std::strcmp(word, verdict::kAnagram) == 0) return VerdictTone::Anagram;
  if (std::strcmp(word, verdict::kBravo) == 0) return VerdictTone::Right;
  if (std::strcmp(word, verdict::kWrong) == 0) return VerdictTone::Wrong;
  if (std::strcmp(word, verdict::kEmpty) == 0) return VerdictTone::None;
  return VerdictTone::Hint;
}

namespace {

double linear(uint32_t component) {
  const double c = component / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(uint32_t colour) {
  return 0.2126 * linear(colour & 0xff) + 0.7152 * linear((colour >> 8) & 0xff) + 0.0722 * linear((colour >> 16) & 0xff);
}

}  // namespace

double contrastRatio(uint32_t first, uint32_t second) {
  const double a = luminance(first) + 0.05, b = luminance(second) + 0.05;
  return a > b ? a / b : b / a;
}

uint32_t pageLabelInk(uint32_t background) {
  return contrastRatio(background, kDarkText) >= contrastRatio(background, kLightText) ? kDarkText : kLightText;
}
