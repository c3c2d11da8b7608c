// The display's DPI, the design's lengths scaled by it, and the stock fonts
// made for it.
#include "windows/display_scale.h"

namespace {

using DpiForWindow = UINT(WINAPI*)(HWND);
using DialogDpiChange = BOOL(WINAPI*)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS, DIALOG_DPI_CHANGE_BEHAVIORS);

// The process's one scale; all zero until first read, so that it takes no
// room in the file.
struct DisplayScale {
  int dpi = 0;             // what the lengths and fonts are scaled for
  int systemDpi = 0;       // what Windows made the stock fonts for
  HFONT gui = nullptr;     // a copy of the stock GUI font at dpi; none at 96 DPI
  HFONT system = nullptr;  // the same for the system font
} state;

int fontHeightAt(int height, int dpi) { return height * dpi / kDesignDpi; }

int screenDpi() {
  HDC screen = GetDC(nullptr);
  int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

// None for the stock font itself, at 96 DPI; else a copy of it at dpi.
// Windows rounds the stock fonts' heights up, and texts of the design that
// just fit at 96 DPI then overflow their controls.
HFONT stockFontAt(int stock, int dpi) {
  if (dpi == kDesignDpi && state.systemDpi == kDesignDpi) return nullptr;
  LOGFONTA description{};
  if (!GetObjectA(GetStockObject(stock), sizeof description, &description)) return nullptr;
  description.lfHeight = fontHeightAt(MulDiv(description.lfHeight, kDesignDpi, state.systemDpi), dpi);
  return CreateFontIndirectA(&description);
}

// Functions older Windows lack (GetDpiForWindow since 10 1607): taken from
// user32, which the player links, never from a library searched for.
template <typename Function>
Function fromUser32(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

HFONT orStock(HFONT copy, int stock) { return copy ? copy : static_cast<HFONT>(GetStockObject(stock)); }

}  // namespace

void readDisplayDpi() {
  state.systemDpi = screenDpi();
  FontSwap swaps[kStockFontSwaps];
  changeDisplayDpi(state.systemDpi, swaps);
  dropOldFonts(swaps, kStockFontSwaps);
}

int windowDpi(HWND window) {
  auto forWindow = fromUser32<DpiForWindow>("GetDpiForWindow");
  int dpi = forWindow ? static_cast<int>(forWindow(window)) : 0;
  if (dpi > 0) return dpi;
  displayDpi();
  return state.systemDpi;
}

void keepDialogScalingOurs(HWND dialog) {
  if (auto set = fromUser32<DialogDpiChange>("SetDialogDpiChangeBehavior"))
    set(dialog, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
}

int displayDpi() {
  if (!state.dpi) readDisplayDpi();
  return state.dpi;
}

int scaled(int length) { return MulDiv(length, displayDpi(), kDesignDpi); }

HFONT createScaledFont(LOGFONTA description) {
  description.lfHeight = fontHeightAt(description.lfHeight, displayDpi());
  return CreateFontIndirectA(&description);
}

RECT scaledRect(int x, int y, int width, int height) {
  return {scaled(x), scaled(y), scaled(x + width), scaled(y + height)};
}

HFONT guiFont() { return orStock(state.gui, DEFAULT_GUI_FONT); }

HFONT systemFont() { return orStock(state.system, SYSTEM_FONT); }

void changeDisplayDpi(int dpi, FontSwap* swaps) {
  swaps[0].from = guiFont();
  swaps[1].from = systemFont();
  state.dpi = dpi;
  state.gui = stockFontAt(DEFAULT_GUI_FONT, dpi);
  state.system = stockFontAt(SYSTEM_FONT, dpi);
  swaps[0].to = guiFont();
  swaps[1].to = systemFont();
}

void dropOldFonts(const FontSwap* swaps, int count) {
  // Deleting a stock object does nothing.
  for (int i = 0; i < count; ++i)
    if (swaps[i].from && swaps[i].from != swaps[i].to) DeleteObject(swaps[i].from);
}

void rescaleChildren(HWND parent, int from, const FontSwap* swaps, int count) {
  // Back to the design's length, then to the new DPI: exact from any DPI of
  // 96 or more, where no two design lengths scale to one.
  auto rescale = [from](LONG length) { return scaled(MulDiv(length, kDesignDpi, from)); };
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    const int left = rescale(r.left), top = rescale(r.top);
    SetWindowPos(child, nullptr, left, top, rescale(r.right) - left, rescale(r.bottom) - top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    auto font = reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0));
    if (!font) font = swaps[1].from;
    for (int i = 0; i < count; ++i) {
      if (font == swaps[i].from && font != swaps[i].to) {
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(swaps[i].to), TRUE);
        break;
      }
    }
  }
}
