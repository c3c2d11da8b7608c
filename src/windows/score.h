// The score and reward code in the header, recounted from the verdict labels.
#pragma once

#include <windows.h>

#include "core/quiz_record.h"

void updateScore(Quiz* quiz, HWND board);

// While the board lays itself out it judges every box once; recounting all the
// labels after each of them would cost N^2 label reads. Between hold and
// release the recount is put off, and release makes it once if one was asked for.
void holdScoreUpdates();
void releaseScoreUpdates();
