// The quiz record's Win32 side: its brushes and fonts, and loading it from the
// program's own PATCH resources.
#pragma once

#include "quiz/quiz_record.h"

void initQuiz(Quiz& quiz);
void setBuiltInQuiz(Quiz& quiz);
void freeQuiz(Quiz& quiz);
void loadQuizResources(Quiz& quiz);
