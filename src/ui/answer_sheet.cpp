// The answer sheet file.
#include "ui/answer_sheet.h"

void answerSheetName(char (&name)[260]) { name[0] = 0; }
void saveAnswerSheet(HWND) {}
OpenSheet openAnswerSheet() { return {}; }
void nextSheetLine(OpenSheet&, char (&line)[260]) { line[0] = 0; }
void closeAnswerSheet(OpenSheet&) {}
