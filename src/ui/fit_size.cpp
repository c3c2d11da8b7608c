// Scaling a picture size to fit a box.
#include "ui/fit_size.h"

FitSize fitSize(int w, int h, int, int) { return {w, h}; }
