// Judging one answer box: verdict label, rewrite, reveals, then the score.
#pragma once

#include <windows.h>

#include "core/quiz_record.h"

void checkAnswer(Quiz* quiz, HWND board, int boxId);
