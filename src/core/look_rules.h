// The look both players share: the colours of the verdict tones and of the
// question texts, and the rules that pick a label's ink and a verdict's tone.
// The exe makes its brushes from them, the page its style.
#pragma once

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

// The page's ink for text on a background it did not choose: black or
// white, whichever contrasts more by the relative luminance of sRGB, so that
// the ratio is never under 4.5:1. The exe keeps labelInk.
uint32_t pageLabelInk(uint32_t background);
// The contrast ratio of two colours, from 1 to 21.
double contrastRatio(uint32_t first, uint32_t second);

// The colour a verdict label takes by its word: "BRAVO" right, "FAUX" wrong,
// "Anagramme" its own, "?" none (the system's defaults), every other text a hint.
enum class VerdictTone { None, Right, Wrong, Anagram, Hint };
VerdictTone verdictTone(const char* word);
