// The display's scale: the DPI the player lays out for, every length of the
// design (drawn at 96 DPI) scaled by it at one place, and the stock fonts
// made again for a DPI other than the system's. What follows a DPI change in
// each window stays with that window (main_window.cpp, header_bar.cpp,
// quiz_board.cpp and the board's scrolling and pictures).
#pragma once

#include <windows.h>

constexpr int kDesignDpi = 96;

// The system's DPI, for which Windows made the stock fonts, and the DPI the
// player lays out for, the system's until changeDisplayDpi.
void readDisplayDpi();
// GetDpiForWindow where user32 has it, else the system's.
int windowDpi(HWND window);
// Windows 10 (1703) and later scale a dialog's controls and fonts
// themselves on a DPI change, from its template: the player's dialogs are
// laid out from its design, and scale by it alone.
void keepDialogScalingOurs(HWND dialog);
int displayDpi();
// A length of the design at the display's DPI; at 96 DPI the length itself.
int scaled(int length);
// A font described at the design's height, made at the display's DPI with
// its height rounded towards zero: a text that fits its control at 96 DPI
// still fits it.
HFONT createScaledFont(LOGFONTA description);
// x, y, width and height of the design as a rectangle at the display's DPI:
// its edges are scaled, so that edges the design shares stay shared.
RECT scaledRect(int x, int y, int width, int height);

// The stock GUI and system fonts at the display's DPI: the stock fonts
// themselves at 96 DPI.
HFONT guiFont();
HFONT systemFont();

// A font of the old DPI and the one that replaces it at the new.
struct FontSwap {
  HFONT from, to;
};
constexpr int kStockFontSwaps = 2;
// Moves the DPI to dpi and makes the stock fonts for it; their swaps are
// written to the first kStockFontSwaps entries of swaps, the GUI font's,
// then the system font's.
void changeDisplayDpi(int dpi, FontSwap* swaps);
// Every child of parent takes its rectangle scaled from the DPI from to the
// display's, and the font that replaces its own in swaps (from
// changeDisplayDpi, then others); a child without a font draws with the
// system font.
void rescaleChildren(HWND parent, int from, const FontSwap* swaps, int count);
// Deletes the old fonts, once no control uses them.
void dropOldFonts(const FontSwap* swaps, int count);
