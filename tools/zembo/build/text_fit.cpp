// Text widths and line breaks as the player's labels draw them.
#include "build/text_fit.h"

#include "core/quiz_contract.h"

namespace {

#include "build/font_widths.inc"

// Windows draws these labels with other fonts than Wine, a little wider or
// narrower: a text within this share of the edge may be cut there.
constexpr int kMarginPercent = 10;

}  // namespace

const TextLabel kQuestionTextLabel = {"its 550-pixel label", &kGuiFont, 550, 20, true};
const TextLabel kTitleLabel = {"the header's 220-pixel title label", &kSystemFont, 220, 18, true};
const TextLabel kHeaderExplanationLabel = {"the header's explanation label (199 x 28 pixels at the default size)",
                                           &kGuiFont, 199, 28, true};
const TextLabel kAuthorLabel = {"the header's 105-pixel author label", &kGuiFont, 105, 18, true};
const TextLabel kRewardCodeBox = {"the header's 50-pixel code box", &kGuiFont, 50 - kEditMargins, 16, false};
const TextLabel kColumnLabel = {"its 95-pixel column label", &kGuiFont, 95, 20, true};
// Under its picture, as wide as the picture box.
const TextLabel kExplanationLabel = {"its 260 x 65-pixel explanation label", &kGuiFont, kPictureBox, 65, true};
const TextLabel kLinkLabel = {"the header's 115-pixel link label", &kLinkFont, 115, 18, true};

int textWidth(const FontMetrics& font, const std::string& text) {
  int width = 0;
  for (const char c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x20) width += font.widths[b - 0x20];
  }
  return width;
}

int linesNeeded(const FontMetrics& font, const std::string& text, int width) {
  if (text.empty()) return 0;
  if (width <= 0) return 1 << 20;
  const auto advance = [&](char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return b >= 0x20 ? font.widths[b - 0x20] : 0;
  };
  int lines = 1, used = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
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
  const int narrower = label.width * (100 - kMarginPercent) / 100;
  const int shownLines = label.wraps ? (label.height / font.height > 0 ? label.height / font.height : 1) : 1;
  const int width = textWidth(font, text);
  if (!label.wraps || shownLines == 1) {
    if (width > label.width) {
      return "is " + std::to_string(width) + " pixels wide in the player's font, and " + label.name + " shows " +
             std::to_string(label.width) + ": about " + std::to_string(width - label.width) + " pixels are cut off";
    }
    if (width > narrower) {
      return "is " + std::to_string(width) + " pixels wide in the player's font, within " +
             std::to_string(kMarginPercent) + " % of the " + std::to_string(label.width) + " that " + label.name +
             " shows: Windows' fonts may cut it";
    }
    return "";
  }
  const int lines = linesNeeded(font, text, label.width);
  if (lines > shownLines) {
    return "takes " + std::to_string(lines) + " lines in " + label.name + ", which shows " +
           std::to_string(shownLines) + ": the rest is cut off";
  }
  if (linesNeeded(font, text, narrower) > shownLines) {
    return "fills the " + std::to_string(shownLines) + " lines " + label.name +
           " shows to within " + std::to_string(kMarginPercent) + " %: Windows' fonts may cut it";
  }
  return "";
}
