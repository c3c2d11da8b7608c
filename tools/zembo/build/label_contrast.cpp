// The exe's label ink weighed with the core's own contrast rule; the
// suggestion moves the background toward white or black, a step at a time,
// until the exe's ink (which may change on the way) reads.
#include "build/label_contrast.h"

#include "core/look_rules.h"

namespace {

// Ordinary text: every label of the board is below the size of large text.
constexpr double kTextContrast = 4.5;
constexpr int kSteps = 255;

uint32_t exeInk(uint32_t colour) { return labelInk(colour & 0xff, (colour >> 8) & 0xff); }

bool exeReads(uint32_t colour) { return contrastRatio(colour, exeInk(colour)) >= kTextContrast; }

// colour moved step / kSteps of the way toward target.
uint32_t toward(uint32_t colour, uint32_t target, int step) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int from = (colour >> shift) & 0xff, to = (target >> shift) & 0xff;
    out |= static_cast<uint32_t>(from + (to - from) * step / kSteps) << shift;
  }
  return out;
}

}  // namespace

LabelContrast labelContrast(uint32_t background) {
  LabelContrast c{};
  c.ink = exeInk(background);
  c.ratio = contrastRatio(background, c.ink);
  c.pageInk = pageLabelInk(background);
  c.pageRatio = contrastRatio(background, c.pageInk);
  c.suggestion = background;
  for (int step = 1; step <= kSteps && !exeReads(c.suggestion); ++step) {
    const uint32_t lighter = toward(background, kLightText, step), darker = toward(background, kDarkText, step);
    if (exeReads(lighter)) c.suggestion = lighter;
    else if (exeReads(darker)) c.suggestion = darker;
  }
  return c;
}

bool labelsUnreadable(const LabelContrast& contrast) { return contrast.ratio < kTextContrast; }
