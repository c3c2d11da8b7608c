// The board's answer boxes, verdict labels, explanation labels and picture
// controls, kept by id as the layout creates them, so that the judge and the
// score find them without a lookup by id (Wine's GetDlgItem walks every
// child). Other windows, and ids outside those ranges, fall back to GetDlgItem.
#pragma once

#include <windows.h>

// Starts a fresh record for this board: every id of the kept ranges then
// comes from the record only, created or not.
void startBoardControls(HWND board);
void forgetBoardControls(HWND board);
void keepBoardControl(HWND board, int id, HWND control);
HWND boardControl(HWND board, int id);
// The number labels all have one id: they are kept by question (from 1).
void keepNumberLabel(HWND board, int question, HWND label);
HWND numberLabel(HWND board, int question);

// The Get/SetDlgItemText of the judge and the score, through boardControl.
void readBoardText(HWND board, int id, char* text, int size);
void setBoardText(HWND board, int id, const char* text);
