// The quiz record's Win32 side: its brushes and fonts, loading it from the
// program's own PATCH resources. Resource bytes are read through
// module_resources.h.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/quiz_record.h"

void initQuiz(Quiz& quiz);
// The score label's font at the display's DPI, kept in the record (the
// caller deletes the one it replaces).
HFONT createScoreFont(Quiz& quiz);
void setBuiltInQuiz(Quiz& quiz);
void freeQuiz(Quiz& quiz);
void loadQuizResources(Quiz& quiz);
