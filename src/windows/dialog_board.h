// The box rules' view of the Win32 board: box texts and verdict labels read
// from its controls, so that the exe and the web page judge by one set of rules.
#pragma once

#include <windows.h>

#include "core/box_rules.h"

class DialogBoard final : public BoardView {
 public:
  explicit DialogBoard(HWND board) : board_(board) {}
  bool boxText(int boxId, char (&text)[kTextSize]) const override;
  bool verdictIsBravo(int boxId) const override;

 private:
  HWND board_;
};

// Whether verdict label `labelId` of the board reads exactly "BRAVO"; a missing label does not.
bool verdictIsBravo(HWND board, int labelId);
