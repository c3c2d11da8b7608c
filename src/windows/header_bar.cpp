// The header bar: score and reward code on the left, title and explanation in
// the middle, the maker's link, the author and "Sauver" kept to the right edge.
#include "windows/header_bar.h"

#include <shellapi.h>

#include <algorithm>

#include "windows/media_host.h"
#include "core/format_text.h"
#include "core/quiz_extensions.h"
#include "windows/answer_sheet.h"
#include "windows/control_ids.h"
#include "windows/display_scale.h"
#include "windows/high_contrast.h"
#include "windows/player_state.h"
#include "windows/test_seams.h"

namespace {

constexpr COLORREF kHeaderColour = RGB(128, 128, 255);
constexpr COLORREF kLinkColour = RGB(50, 50, 255);
// Statics in this id range are drawn on the header brush; the rules are not.
constexpr int kTintedFirstId = 20;
constexpr int kTintedLastId = 32;

enum class TextFrom { Fixed, Link, Author, Explanation, Title, Score };
enum class FontKind { None, Gui, Link, Score };

struct HeaderControl {
  int id;
  const char* className;
  DWORD style;
  TextFrom textFrom;
  const char* fixedText;
  int x, y, width, height;
  FontKind font;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr int kLinkHeight = 18;

// In creation order.
constexpr HeaderControl kControls[] = {
    {kLinkLabelId, "Static", kChild | SS_NOTIFY, TextFrom::Link, "", 736, 5, 115, kLinkHeight, FontKind::Link},
    {kByLabelId, "Static", kChild, TextFrom::Fixed, "Par :", 736, 25, 27, 18, FontKind::Gui},
    {kAuthorLabelId, "Static", kChild, TextFrom::Author, "", 763, 25, 85, 18, FontKind::Gui},
    {kSaveButtonId, "button", kChild, TextFrom::Fixed, "Sauver", 666, 25, 55, 18, FontKind::Gui},
    {kExplanationLabelId, "Static", kChild, TextFrom::Explanation, "", 110, 19, 490, 27, FontKind::Gui},
    {kTitleLabelId, "Static", kChild, TextFrom::Title, "", 110, 3, 220, 18, FontKind::None},
    {kCodeLabelId, "Static", kChild, TextFrom::Fixed, " Code :", 10, 29, 36, 15, FontKind::Gui},
    {kScoreLabelId, "Static", kChild | SS_CENTER, TextFrom::Score, "", 10, 1, 80, 20, FontKind::Score},
    {kCodeEditId, "edit", kChild | ES_READONLY, TextFrom::Fixed, "", 47, 29, 50, 16, FontKind::Gui},
    {kRuleUnderScoreId, "Static", kChild | WS_BORDER, TextFrom::Fixed, "", 0, 26, 100, 1, FontKind::None},
    {kRuleLeftId, "Static", kChild | WS_BORDER, TextFrom::Fixed, "", 100, 0, 1, 50, FontKind::None},
    {kRuleRightId, "Static", kChild | WS_BORDER, TextFrom::Fixed, "", 730, 0, 1, 50, FontKind::None},
};

// WM_SIZE, with W the header's client width: x = xPerWidth * W + x, and the
// same for the width. In this order.
struct ControlMove {
  int id;
  int xPerWidth, x;
  int y;
  int widthPerWidth, width;
  int height;
  bool invalidate;
};

// Every moved control repaints: the bits a move copies are not always drawn.
constexpr ControlMove kMoves[] = {
    {kLinkLabelId, 1, -134, 0, 0, 115, 18, true},         {kByLabelId, 1, -134, 25, 0, 26, 18, true},
    {kAuthorLabelId, 1, -107, 25, 0, 105, 18, true},      {kSaveButtonId, 1, -204, 25, 0, 55, 18, true},
    {kExplanationLabelId, 0, 110, 19, 1, -324, 28, true}, {kRuleRightId, 1, -145, 0, 0, 1, 50, true},
};

void openWithShell(const char* address) { ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL); }

// The header's state beside its dialog (whose brush is in its user data).
struct HeaderState {
  HFONT linkFont = nullptr;                   // the link label's, kept until the DPI changes
  int linkFontDpi = 0;                        // the display's DPI it was made for
  AddressOpener openAddress = openWithShell;  // what a click on the link calls (a test records it)
};
HeaderState state;

HBRUSH headerBrush(HWND header) { return reinterpret_cast<HBRUSH>(GetWindowLongPtrA(header, DWLP_USER)); }

void deleteHeaderBrush(HWND header) {
  if (HBRUSH brush = headerBrush(header)) DeleteObject(brush);
  SetWindowLongPtrA(header, DWLP_USER, 0);
}

const char* controlText(const HeaderControl& entry, const char (&score)[kTextSize]) {
  switch (entry.textFrom) {
    case TextFrom::Link: return linkText();
    case TextFrom::Author: return theQuiz ? theQuiz->author : "";
    case TextFrom::Explanation: return theQuiz ? theQuiz->explanation : "";
    case TextFrom::Title: return theQuiz ? theQuiz->title : "";
    case TextFrom::Score: return score;
    case TextFrom::Fixed: break;
  }
  return entry.fixedText;
}

void setControlFont(HWND control, FontKind font) {
  switch (font) {
    case FontKind::Gui: SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(guiFont()), TRUE); break;
    case FontKind::Score:
      if (theQuiz) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(theQuiz->scoreFont), FALSE);
      break;
    case FontKind::Link: styleLinkLabel(control); break;
    case FontKind::None: break;
  }
}

INT_PTR onInitDialog(HWND header) {
  char score[kTextSize];
  formatText(score, sizeof score, " 0 / %d", theQuiz ? static_cast<int>(theQuiz->questionCount) : 0);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  for (const HeaderControl& entry : kControls) {
    const RECT at = scaledRect(entry.x, entry.y, entry.width, entry.height);
    HWND control = CreateWindowExA(0, entry.className, controlText(entry, score), entry.style, at.left, at.top,
                                   at.right - at.left, at.bottom - at.top, header,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.id)), instance, nullptr);
    if (control) setControlFont(control, entry.font);
  }
  SetWindowLongPtrA(header, DWLP_USER, reinterpret_cast<LONG_PTR>(CreateSolidBrush(kHeaderColour)));
  return TRUE;
}

void onSize(HWND header) {
  RECT client{};
  GetClientRect(header, &client);
  const int w = client.right;
  for (const ControlMove& move : kMoves) {
    HWND control = GetDlgItem(header, move.id);
    if (!control) continue;
    // Edges scaled, as at creation.
    const int left = move.xPerWidth * w + scaled(move.x);
    const int right = (move.xPerWidth + move.widthPerWidth) * w + scaled(move.x + move.width);
    const int top = scaled(move.y);
    SetWindowPos(control, nullptr, left, top, std::max(0, right - left), scaled(move.y + move.height) - top,
                 SWP_NOOWNERZORDER | SWP_NOACTIVATE);
    if (move.invalidate) InvalidateRect(control, nullptr, FALSE);
  }
}

INT_PTR onCtlColorStatic(HWND header, HDC dc, HWND control) {
  const LONG_PTR id = GetWindowLongPtrA(control, GWLP_ID);
  if (id < kTintedFirstId || id > kTintedLastId) return 0;
  if (highContrast())
    return reinterpret_cast<INT_PTR>(
        systemColours(dc, COLOR_BTNFACE, id == kLinkLabelId ? COLOR_HOTLIGHT : COLOR_BTNTEXT));
  SetBkMode(dc, TRANSPARENT);
  if (id == kLinkLabelId) SetTextColor(dc, kLinkColour);
  return reinterpret_cast<INT_PTR>(headerBrush(header));
}

void onCommand(WPARAM wParam) {
  // The whole wParam: STN_CLICKED is 0, so a double-click's STN_DBLCLK does
  // not open the address a second time.
  if (wParam == static_cast<WPARAM>(kLinkLabelId)) {
    if (*linkAddress()) state.openAddress(linkAddress());
  } else if (wParam == MAKEWPARAM(kSaveButtonId, BN_CLICKED)) {
    // Like F2 in an answer box; a board without answer boxes has nothing to save.
    if (quizBoard && !mediaPlayerUnavailable()) saveAnswerSheet(quizBoard);
  }
}

// Three quarters of the label's height.
HFONT createLinkFont() {
  state.linkFontDpi = displayDpi();
  LOGFONTA font{};
  font.lfHeight = -(3 * kLinkHeight / 4);
  font.lfWeight = FW_NORMAL;
  font.lfUnderline = 1;
  font.lfCharSet = ANSI_CHARSET;
  return createScaledFont(font);
}

}  // namespace

INT_PTR CALLBACK headerBarProc(HWND header, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return onInitDialog(header);
    case WM_SIZE: onSize(header); return 0;
    case WM_CTLCOLORDLG:
      return reinterpret_cast<INT_PTR>(highContrast() ? GetSysColorBrush(COLOR_BTNFACE) : headerBrush(header));
    case WM_CTLCOLORSTATIC:
      return onCtlColorStatic(header, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_COMMAND: onCommand(wParam); return 0;
    case WM_MOUSEHWHEEL:
      // Wine's default processing would not hand it to the main window.
      SendMessageA(GetParent(header), message, wParam, lParam);
      return TRUE;
    case WM_DESTROY:
    case WM_NCDESTROY:
      // Not on WM_CLOSE: the dialog outlives it and would paint with a dead brush.
      deleteHeaderBrush(header);
      return 0;
    default: return 0;
  }
}

FontSwap remakeLinkFont() {
  FontSwap swap = {state.linkFont, nullptr};
  if (swap.from) state.linkFont = swap.to = createLinkFont();
  return swap;
}

void styleLinkLabel(HWND label) {
  // A header made after a DPI change, once the one it changed is gone.
  if (!state.linkFont || state.linkFontDpi != displayDpi()) state.linkFont = createLinkFont();
  SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(state.linkFont), FALSE);
  // Sets the cursor of every Static of the process; only SS_NOTIFY statics
  // (the link alone) take the pointer, so the hand shows over the link only.
  if (HCURSOR hand = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kLinkCursor))) {
    SetClassLongPtrA(label, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(hand));
  }
}

// The player checked the quiz's address when it loaded it; it checks again,
// since it is handed to the shell.
const char* linkAddress() {
  const ExtensionBlock* extensions = theQuiz ? theQuiz->extensions : nullptr;
  if (extensions && isWebAddress(extensions->link)) return extensions->link;
  return "";
}

const char* linkText() {
  const ExtensionBlock* extensions = theQuiz ? theQuiz->extensions : nullptr;
  if (extensions && isWebAddress(extensions->link) && extensions->linkText) return extensions->linkText;
  return linkAddress();
}

AddressOpener setAddressOpenerForTest(AddressOpener opener) {
  AddressOpener previous = state.openAddress;
  state.openAddress = opener ? opener : openWithShell;
  return previous;
}
