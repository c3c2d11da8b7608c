// The quiz record: brushes, fonts and loading from resources.
#include <windows.h>
#include "quiz/quiz_win32.h"

void initQuiz(Quiz& q) { setQuizDefaults(q); }
void setBuiltInQuiz(Quiz& q) { setBuiltInQuizContent(q); }
void freeQuiz(Quiz& q) { freeQuizItems(q); }
void loadQuizResources(Quiz&) {}
