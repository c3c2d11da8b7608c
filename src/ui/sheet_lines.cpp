// The answer sheet name and line reader.
#include "ui/sheet_lines.h"

void sheetNameFromModulePath(const char*, char (&name)[260]) { name[0] = 0; }
void readSheetLine(const uint8_t*, uint32_t, uint32_t*, char (&line)[260]) { line[0] = 0; }
