// Text widths and line breaks as the player's labels draw them.
#include "build/text_fit.h"

#include "core/quiz_contract.h"

namespace {

#include "build/font_widths.inc"

// Windows draws these labels with other fonts than Wine, a little wider or
// narrower: a text within this share of the edge may be cut there.
constexpr int kMarginPercent = 10;

}  // namespace

// Each row gives the label's name for messages, its font, the width and height in pixels its text
// may use, and whether it wraps.
const TextLabel kQuestionTextLabel = {MessageId::LabelQuestionText, &kGuiFont, 550, 20, true};
const TextLabel kTitleLabel = {MessageId::LabelTitle, &kSystemFont, 220, 18, true};
const TextLabel kHeaderExplanationLabel = {MessageId::LabelHeaderExplanation, &kGuiFont, 199, 28, true};
const TextLabel kAuthorLabel = {MessageId::LabelAuthor, &kGuiFont, 105, 18, true};
// The edit box's own margins come off its 50 pixels. As it does not wrap, its height plays no part
// in textFitProblem.
const TextLabel kRewardCodeBox = {MessageId::LabelCode, &kGuiFont, 50 - kEditMargins, 16, false};
const TextLabel kColumnLabel = {MessageId::LabelColumn, &kGuiFont, 95, 20, true};
// Under its picture, as wide as the picture box.
const TextLabel kExplanationLabel = {MessageId::LabelExplanation, &kGuiFont, kPictureBox, 65, true};
const TextLabel kLinkLabel = {MessageId::LabelLink, &kLinkFont, 115, 18, true};

int textWidth(const FontMetrics& font, const std::string& text) {
  int width = 0;
  for (const char c : text) {
    // Unsigned, so that a byte such as 0xE9 finds entry 201 and not a negative one. Bytes below
    // 0x20 have no entry and count as no width.
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x20) width += font.widths[b - 0x20];
  }
  return width;
}

// Fills each line greedily: used holds the pixels taken on the current line, and a word that no
// longer fits starts the next one.
int linesNeeded(const FontMetrics& font, const std::string& text, int width) {
  if (text.empty()) return 0;
  // Nothing fits in such a width, so the answer is a count beyond what these labels can show.
  if (width <= 0) return 1 << 20;
  const auto advance = [&](char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return b >= 0x20 ? font.widths[b - 0x20] : 0;
  };
  int lines = 1, used = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      // Blanks widen the line but never start one, so those at the end of a text cost no line.
      used += advance(' ');
      ++i;
      continue;
    }
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    const int word = textWidth(font, text.substr(i, end - i));
    if (used > 0 && used + word > width) {
      ++lines;  // the word moves to a new line; the blanks before it are dropped
      used = 0;
    }
    if (word <= width) {
      used += word;
    } else {
      // Broken inside: as many characters per line as fit.
      for (size_t k = i; k < end; ++k) {
        const int w = advance(text[k]);
        // Seven characters of 30 pixels at width 100 go three, three and one: two more lines, with
        // used left at 30 for what follows. A single character wider than the line still gets a
        // line of its own.
        if (used > 0 && used + w > width) {
          ++lines;
          used = 0;
        }
        used += w;
      }
    }
    i = end;
  }
  return lines;
}

std::string textFitProblem(const TextLabel& label, const std::string& text) {
  if (text.empty()) return "";
  const FontMetrics& font = *label.font;
  // For the 550-pixel label this is 495. Integer division rounds down, so 199 gives 179.
  const int narrower = label.width * (100 - kMarginPercent) / 100;
  // Only whole lines count, and at least one even where the label is lower than its font.
  const int shownLines = label.wraps ? (label.height / font.height > 0 ? label.height / font.height : 1) : 1;
  const int width = textWidth(font, text);
  // With one line to show, the width alone decides: in 550 pixels a text of 560 is cut by 10, one
  // of 500 is nearly too wide and one of 495 fits.
  if (!label.wraps || shownLines == 1) {
    if (width > label.width) {
      return message(MessageId::TextCutWide, {{"width", width},
                                              {"label", message(label.name)},
                                              {"shown", label.width},
                                              {"cut", width - label.width}});
    }
    if (width > narrower) {
      return message(MessageId::TextNearlyWide, {{"width", width},
                                                 {"margin", kMarginPercent},
                                                 {"shown", label.width},
                                                 {"label", message(label.name)}});
    }
    return "";
  }
  const int lines = linesNeeded(font, text, label.width);
  if (lines > shownLines) {
    return message(MessageId::TextCutLines, {{"lines", lines}, {"label", message(label.name)}, {"shown", shownLines}});
  }
  // The text is broken again at the narrower width, since a slightly wider font can push a word
  // down and need one line more.
  if (linesNeeded(font, text, narrower) > shownLines) {
    return message(MessageId::TextNearlyLines,
                   {{"shown", shownLines}, {"label", message(label.name)}, {"margin", kMarginPercent}});
  }
  return "";
}
