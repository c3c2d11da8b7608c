// The size of a picture scaled to fit a box, proportions kept. Portable.
#pragma once

struct FitSize {
  int width;
  int height;
};
FitSize fitSize(int width, int height, int maxWidth, int maxHeight);
