// Verdict words of typed answers.
#include "judge/verdict.h"

// Gives one fixed verdict whatever the texts, and leaves the buffers it is handed unchanged.
const char* judgeAnswer(const char*, const char*) { return verdict::kWrong; }
void trimBlanks(char*) {}
void toUpperAscii(char*) {}
int editDistance(const char*, const char*) { return 0; }
void sortLetters(char*) {}
int testContainment(char*, char*) { return 0; }
