// How the player's labels would show a text: its width in the fonts the
// player draws with (measured under Wine, font_widths.inc), and the lines it
// takes in a label that wraps, as DrawText breaks them.
#pragma once

#include <string>

#include "text/messages.h"

struct FontMetrics {
  int height;       // of a line, in pixels
  int widths[224];  // advance of the bytes 0x20..0xFF
};

// A label of the player, at the main window's default size.
struct TextLabel {
  MessageId name;  // for messages: "its 550-pixel label"
  const FontMetrics* font;
  int width, height;  // what the text may use, in pixels
  bool wraps;         // a static control breaks lines between words
};

extern const TextLabel kQuestionTextLabel;       // text list: 550 x 20
extern const TextLabel kTitleLabel;              // header: 220 x 18, system font
extern const TextLabel kHeaderExplanationLabel;  // header: 199 x 28 at the default size
extern const TextLabel kAuthorLabel;             // header: 105 x 18 at the default size
extern const TextLabel kRewardCodeBox;           // header: a 50-pixel edit box, less its margins
extern const TextLabel kColumnLabel;             // two-answer grids: 95 x 20
extern const TextLabel kExplanationLabel;        // grids: 260 x 65, centred
extern const TextLabel kLinkLabel;               // header: 115 x 18, the link's own font

// Pixels of a Windows-1252 text on one line.
int textWidth(const FontMetrics& font, const std::string& text);
// Lines a wrapping label needs at a width: breaks between words, and inside
// a word that is wider than the line.
int linesNeeded(const FontMetrics& font, const std::string& text, int width);

// Why a text would not show whole in a label, with a margin for Windows'
// fonts, which are not Wine's: empty when it fits.
std::string textFitProblem(const TextLabel& label, const std::string& text);
