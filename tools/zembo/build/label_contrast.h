// Whether the labels the exe draws straight on the quiz's background read:
// the exe keeps its design's ink rule (labelInk), which never looks at blue,
// so some backgrounds leave its labels under the contrast text needs. The
// page picks its own ink (pageLabelInk) and reads on every background.
#pragma once

#include <cstdint>

struct LabelContrast {
  uint32_t ink;         // the exe's label ink on the background
  double ratio;         // its contrast with the background
  uint32_t pageInk;     // the page's ink on the same background
  double pageRatio;     // its contrast
  uint32_t suggestion;  // the nearest background, lighter or darker, where the exe's labels read
};

// The labels' contrast on background (a Windows colour value).
LabelContrast labelContrast(uint32_t background);
// True when the exe's labels fall under the contrast of ordinary text.
bool labelsUnreadable(const LabelContrast& contrast);
