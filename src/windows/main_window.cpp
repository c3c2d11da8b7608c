// Start-up, the MainWindow and shutdown: the program's one thread, from the
// class registration through the message loop to the last release.
#include "windows/main_window.h"

#include <algorithm>
#include <new>

#include "windows/media_host.h"
#include "windows/quiz_loader.h"
#include "windows/answer_sheet.h"
#include "windows/board_scroll.h"
#include "windows/control_ids.h"
#include "windows/display_scale.h"
#include "windows/header_bar.h"
#include "windows/high_contrast.h"
#include "windows/player_state.h"
#include "windows/quiz_board.h"

namespace {

constexpr char kMainClassName[] = "WindowsApp";
constexpr char kVersionText[] = "(BETA) R\xE9"
                                "alis\xE9 avec la version 2.1.2";

constexpr int kMainWidth = 544;
constexpr int kMainHeight = 375;
constexpr COLORREF kLabelColour = RGB(212, 208, 200);
constexpr COLORREF kLabelTextColour = RGB(0, 0, 0);

// The version label as WM_CREATE places it; the first layout moves it.
constexpr int kVersionCreateX = 725;
constexpr int kVersionCreateFromBottom = 16;
constexpr int kVersionCreateWidth = 130;
constexpr int kVersionHeight = 15;

// The WM_SIZE layout, from the client width W and height H.
constexpr int kChildLeft = 5;        // header and board
constexpr int kChildWidthLoss = 11;  // both are W - 11 wide
constexpr int kHeaderTop = 2;
constexpr int kHeaderHeight = 49;
constexpr int kBoardTop = 50;
constexpr int kBoardHeightLoss = 68;  // ends 18 px above the bottom
constexpr int kVersionFromRight = 185;
constexpr int kVersionFromBottom = 16;
constexpr int kVersionWidth = 180;

// The main window's own state; the window handles are player_state.h's.
struct MainWindowState {
  HBRUSH labelBrush = nullptr;  // the version label's background, for the whole run
  WheelSum wheel;               // the wheel turning that reached the main window, not yet scrolled
};
MainWindowState state;

void onCreate(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  createStaticLabel(window, kVersionText, scaled(kVersionCreateX), client.bottom - scaled(kVersionCreateFromBottom),
                    scaled(kVersionCreateWidth), scaled(kVersionHeight), kVersionLabelId);
  SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIconA(nullptr, IDI_QUESTION)));
}

// Without a board (it could not be created) or without answer boxes (the media
// player could not be), saving would blank the sheet the player kept.
bool boardHoldsAnswers() { return quizBoard && !mediaPlayerUnavailable(); }

void onClose() {
  if (boardHoldsAnswers()) saveAnswerSheet(quizBoard);
  // The clip files live in the run's own temporary folder and go at shutdown.
  PostQuitMessage(0);
}

LRESULT onCtlColorStatic(HDC dc, HWND control) {
  if (GetWindowLongPtrA(control, GWLP_ID) != kVersionLabelId) return 0;
  if (highContrast()) return reinterpret_cast<LRESULT>(systemColours(dc, COLOR_BTNFACE, COLOR_BTNTEXT));
  SetTextColor(dc, kLabelTextColour);
  // Opaque in the brush's own colour: the characters sit on the label's grey
  // whether or not the whole label is repainted.
  SetBkColor(dc, kLabelColour);
  return reinterpret_cast<LRESULT>(state.labelBrush);
}

// High contrast may have been switched, or its colours changed: every
// window paints again with what it now reads.
void onSystemColoursChange(HWND window) {
  rereadHighContrast();
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The window moved to a monitor of another DPI: every window's controls and
// fonts are made again for it, then the window takes the size Windows suggests.
void onDpiChanged(HWND window, int dpi, const RECT& suggested) {
  const int from = displayDpi();
  if (dpi > 0 && dpi != from) {
    FontSwap swaps[kStockFontSwaps + 3];
    changeDisplayDpi(dpi, swaps);
    int count = kStockFontSwaps;
    if (theQuiz) {
      swaps[count++] = {asFont(theQuiz->scoreFont), createScoreFont(*theQuiz)};
      swaps[count++] = {asFont(theQuiz->answerFont), createAnswerFont(*theQuiz)};
    }
    swaps[count++] = remakeLinkFont();
    for (HWND parent : {window, headerBar})
      if (parent) rescaleChildren(parent, from, swaps, count);
    if (quizBoard) rescaleBoard(quizBoard, from, swaps, count);
    dropOldFonts(swaps, count);
  }
  SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The same size would send no WM_SIZE: each window lays out again anyway.
  layoutMainWindow(window);
  if (headerBar) SendMessageA(headerBar, WM_SIZE, 0, 0);
}

bool registerMainWindowClass(HINSTANCE instance) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = mainWindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hIconSm = wc.hIcon;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_SCROLLBAR + 1));
  wc.lpszClassName = kMainClassName;
  return RegisterClassExA(&wc) != 0;
}

HWND createDialog(HINSTANCE instance, int templateNumber, HWND parent, DLGPROC procedure) {
  HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(templateNumber), parent, procedure, 0);
  if (dialog) keepDialogScalingOurs(dialog);
  return dialog;
}

void releaseQuiz() {
  if (!theQuiz) return;
  freeQuiz(*theQuiz);
  delete theQuiz;
  theQuiz = nullptr;
}

}  // namespace

HWND createStaticLabel(HWND parent, const char* text, int x, int y, int width, int height, int id) {
  HWND label = CreateWindowExA(0, "Static", text, WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  if (label) {
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(guiFont()), TRUE);
  }
  return label;
}

void layoutMainWindow(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  const int width = std::max(0, static_cast<int>(client.right) - scaled(kChildWidthLoss));
  const int h = client.bottom;
  if (quizBoard) {
    SetWindowPos(quizBoard, nullptr, scaled(kChildLeft), scaled(kBoardTop), width,
                 std::max(0, h - scaled(kBoardHeightLoss)), SWP_NOZORDER);
  }
  if (headerBar) {
    SetWindowPos(headerBar, nullptr, scaled(kChildLeft), scaled(kHeaderTop), width, scaled(kHeaderHeight),
                 SWP_NOZORDER);
  }
  if (HWND label = GetDlgItem(window, kVersionLabelId)) {
    SetWindowPos(label, nullptr, client.right - scaled(kVersionFromRight), h - scaled(kVersionFromBottom),
                 scaled(kVersionWidth), scaled(kVersionHeight), SWP_NOOWNERZORDER | SWP_NOACTIVATE);
    // The bits the move copies may come from where the board has just grown.
    InvalidateRect(label, nullptr, FALSE);
  }
}

void centreOnDesktop(HWND window) {
  RECT desktop{}, own{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  GetWindowRect(window, &own);
  const int x = desktop.left + ((desktop.right - desktop.left) - (own.right - own.left)) / 2;
  const int y = desktop.top + ((desktop.bottom - desktop.top) - (own.bottom - own.top)) / 2;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: onCreate(window); return 0;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) layoutMainWindow(window);
      return 0;
    case WM_CLOSE: onClose(); return 0;
    case WM_DPICHANGED: onDpiChanged(window, LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_CTLCOLORSTATIC: return onCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE: onSystemColoursChange(window); return DefWindowProcA(window, message, wParam, lParam);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      if (quizBoard) scrollBoardByWheel(quizBoard, message, wParam, state.wheel);
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool startPlayer(HINSTANCE instance) {
  if (!registerMainWindowClass(instance)) return false;
  state.labelBrush = CreateSolidBrush(kLabelColour);

  theQuiz = new (std::nothrow) Quiz{};
  if (!theQuiz) {
    shutdownPlayer();
    return false;
  }
  // The system's DPI until there is a window: the score font is made first.
  readDisplayDpi();
  initQuiz(*theQuiz);
  loadQuizResources(*theQuiz);
  initMediaHost();

  // Clipping the children keeps the background from painting over the
  // controls that a resize moves without repainting.
  mainWindow = CreateWindowExA(0, kMainClassName, theQuiz->title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                               CW_USEDEFAULT, scaled(kMainWidth), scaled(kMainHeight), nullptr, nullptr, instance,
                               nullptr);
  if (!mainWindow) {
    // No window would ever post the quit message: do not enter the loop.
    shutdownPlayer();
    return false;
  }
  centreOnDesktop(mainWindow);

  // The board's layout judges the kept answers and writes the score into the
  // header, so the header exists and is recorded first.
  headerBar = createDialog(instance, kHeaderTemplate, mainWindow, headerBarProc);
  if (headerBar) ShowWindow(headerBar, SW_SHOWNORMAL);
  theQuiz->headerWindow = headerBar;
  quizBoard = createDialog(instance, kBoardTemplate, mainWindow, quizBoardProc);

  // Windows may replace a process's first ShowWindow of a top-level window by
  // the launcher's show state; the second call opens it normal whatever came.
  ShowWindow(mainWindow, SW_SHOWNORMAL);
  ShowWindow(mainWindow, SW_SHOWNORMAL);
  if (quizBoard) ShowWindow(quizBoard, SW_SHOWNORMAL);
  // The first showing sizes the children; lay out again in case it came
  // before they existed.
  layoutMainWindow(mainWindow);
  // Opened on a monitor whose DPI is not the system's, which no message tells.
  if (const int dpi = windowDpi(mainWindow); dpi != displayDpi()) {
    RECT own{};
    GetWindowRect(mainWindow, &own);
    onDpiChanged(mainWindow, dpi,
                 {own.left, own.top, own.left + MulDiv(kMainWidth, dpi, kDesignDpi),
                  own.top + MulDiv(kMainHeight, dpi, kDesignDpi)});
  }
  // The first box took the focus while the board was hidden at its template's size.
  if (quizBoard) scrollFocusIntoView(quizBoard);
  return true;
}

int runMessageLoop() {
  MSG msg{};
  for (;;) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(msg.wParam);
    if (got == -1) return 0;  // only for a bad argument; never spin on it
    if (quizBoard && IsDialogMessageA(quizBoard, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void shutdownPlayer() {
  if (quizBoard) EndDialog(quizBoard, 0);
  if (headerBar) DestroyWindow(headerBar);
  headerBar = nullptr;
  // Judging while the board goes down must not write into a dead header.
  if (theQuiz) theQuiz->headerWindow = nullptr;
  freeMediaHost(mainWindow);
  // The board and its controls go before the brushes they paint with.
  if (mainWindow && IsWindow(mainWindow)) DestroyWindow(mainWindow);
  mainWindow = nullptr;
  quizBoard = nullptr;
  if (state.labelBrush) DeleteObject(state.labelBrush);
  state.labelBrush = nullptr;
  releaseQuiz();
}

int runPlayer(HINSTANCE instance) {
  if (!startPlayer(instance)) return 0;
  int code = runMessageLoop();
  shutdownPlayer();
  return code;
}
