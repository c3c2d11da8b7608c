// Score and reward code.
#include "judge/score.h"

void updateScore(Quiz*, HWND) {}
