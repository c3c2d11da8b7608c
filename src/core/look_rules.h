// The look both players share: the colours of the verdict tones and of the
// question texts, and the rules that pick a label's ink and a verdict's tone.
// The exe makes its brushes from them, the page its style.
#pragma once

#include <cmath>
#include <cstdint>

// A Windows colour value: red + 256 * green + 65536 * blue.
constexpr uint32_t lookColour(uint32_t red, uint32_t green, uint32_t blue) { return red + 256 * green + 65536 * blue; }

constexpr uint32_t kRightColour = lookColour(0, 255, 0);         // behind "BRAVO"
constexpr uint32_t kWrongColour = lookColour(255, 0, 0);         // behind "FAUX"
constexpr uint32_t kAnagramColour = lookColour(255, 100, 0);     // behind "Anagramme"
constexpr uint32_t kHintColour = lookColour(255, 203, 38);       // behind every other hint
constexpr uint32_t kQuestionColour = lookColour(255, 255, 192);  // behind a question's text
constexpr uint32_t kDarkText = lookColour(0, 0, 0);              // labels on a light background
constexpr uint32_t kLightText = lookColour(255, 255, 255);       // labels on a dark background

// The ink of the labels drawn straight on the quiz's background: dark text
// when its red or green is light, light text otherwise. Blue is never
// consulted.
constexpr int kDarkestLight = 59;  // a component above this counts as light
constexpr uint32_t labelInk(uint8_t red, uint8_t green) {
  return red > kDarkestLight || green > kDarkestLight ? kDarkText : kLightText;
}

// A colour's relative luminance, from its sRGB components.
inline double lookLinear(uint32_t component) {
  const double c = component / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
inline double lookLuminance(uint32_t colour) {
  return 0.2126 * lookLinear(colour & 0xff) + 0.7152 * lookLinear((colour >> 8) & 0xff) +
         0.0722 * lookLinear((colour >> 16) & 0xff);
}
// The contrast ratio of two colours, from 1 to 21.
inline double contrastRatio(uint32_t first, uint32_t second) {
  const double a = lookLuminance(first) + 0.05, b = lookLuminance(second) + 0.05;
  return a > b ? a / b : b / a;
}
// The page's ink for text on a background it did not choose: black or
// white, whichever contrasts more, so that the ratio is never under 4.5:1.
// Inline, so that the exe, which keeps labelInk, links no pow.
inline uint32_t pageLabelInk(uint32_t background) {
  return contrastRatio(background, kDarkText) >= contrastRatio(background, kLightText) ? kDarkText : kLightText;
}

// The colour a verdict label takes by its word: "BRAVO" right, "FAUX" wrong,
// "Anagramme" its own, "?" none (the system's defaults), every other text a hint.
enum class VerdictTone { None, Right, Wrong, Anagram, Hint };
VerdictTone verdictTone(const char* word);
