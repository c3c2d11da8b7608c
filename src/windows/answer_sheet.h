// The answer sheet file: one line per answer box, in the working directory.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/quiz_contract.h"

// The sheet's file name (no folder part).
void answerSheetName(char (&name)[kTextSize]);
// Writes the sheet from the board's answer boxes; when it cannot, says so in
// a message box and gives the focus back to the window that had it.
void saveAnswerSheet(HWND board);
// Whether this run's boxes are those of another quiz than the sheet's (the
// quiz's own definition could not be loaded): an existing sheet is then
// never replaced, and a save says so.
void keepExistingSheet(bool kept);

// The sheet's lock: taken when the board first reads the sheet; a copy that
// finds it held by another says so once and never writes the sheet. Test
// seam: tests that lay out many boards in one process go without it, and
// each call releases a lock held.
void setSheetLockForTest(bool used);

// The sheet opened read-only and mapped for the board's layout.
struct OpenSheet {
  HANDLE file;
  HANDLE mapping;
  const uint8_t* view;
  uint32_t size;
  uint32_t position;
};
OpenSheet openAnswerSheet();
// The next line for an answer box; empty when the sheet is used up or absent.
void nextSheetLine(OpenSheet& sheet, char (&line)[kTextSize]);
void closeAnswerSheet(OpenSheet& sheet);
