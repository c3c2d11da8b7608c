// Judging an answer box.
#include "judge/check_answer.h"

void checkAnswer(Quiz*, HWND, int) {}
