// Reading the Win32 board for the box rules.
#include "windows/dialog_board.h"

#include <cstring>

#include "core/verdict.h"
#include "windows/board_controls.h"
#include "windows/control_ids.h"

// Through the board's kept handles: Wine's GetDlgItem walks every child.
bool DialogBoard::boxText(int boxId, char (&text)[kTextSize]) const {
  text[0] = '\0';
  if (!boardControl(board_, boxId)) return false;
  readBoardText(board_, boxId, text, kTextSize);
  return true;
}

bool DialogBoard::verdictIsBravo(int boxId) const { return ::verdictIsBravo(board_, boxId + kVerdictLabelOffset); }

bool verdictIsBravo(HWND board, int labelId) {
  char text[kTextSize] = "";
  readBoardText(board, labelId, text, kTextSize);
  return std::strcmp(text, verdict::kBravo) == 0;
}
