// Scaling a picture size to fit a box, proportions kept.
#include "core/fit_size.h"

// One factor for both sides, in extended precision and truncated: with it the
// side that sets the factor comes out at exactly its maximum.
FitSize fitSize(int width, int height, int maxWidth, int maxHeight) {
  if (width <= 0 || height <= 0 || maxWidth <= 0 || maxHeight <= 0) return {0, 0};
  long double byWidth = static_cast<long double>(maxWidth) / width;
  long double byHeight = static_cast<long double>(maxHeight) / height;
  long double factor = byWidth < byHeight ? byWidth : byHeight;
  return {static_cast<int>(width * factor), static_cast<int>(height * factor)};
}
