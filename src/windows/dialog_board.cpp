// Reading the Win32 board for the box rules.
#include "windows/dialog_board.h"

#include <cstring>

#include "core/verdict.h"
#include "windows/control_ids.h"

bool DialogBoard::boxText(int boxId, char (&text)[kTextSize]) const {
  text[0] = '\0';
  if (!GetDlgItem(board_, boxId)) return false;
  GetDlgItemTextA(board_, boxId, text, kTextSize);
  return true;
}

bool DialogBoard::verdictIsBravo(int boxId) const { return ::verdictIsBravo(board_, boxId + kVerdictLabelOffset); }

bool verdictIsBravo(HWND board, int labelId) {
  char text[kTextSize] = "";
  GetDlgItemTextA(board, labelId, text, kTextSize);
  return std::strcmp(text, verdict::kBravo) == 0;
}
