// The score and reward code in the header, recounted from the verdict labels.
#pragma once

#include <windows.h>

#include "quiz/quiz_record.h"

void updateScore(Quiz* quiz, HWND board);
