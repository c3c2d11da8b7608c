// Start-up, the main window and shutdown, on the real windows of a running
// player (this executable's resources hold no quiz: the built-in one shows).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message_recorder.h"
#include "windows/quiz_loader.h"
#include "windows/answer_sheet.h"
#include "windows/control_ids.h"
#include "windows/main_window.h"
#include "windows/player_state.h"
#include "win32_test_support.h"

namespace {

// Runs a player inside the test process and checks it through messages sent to its windows and
// through what stays in the thread's queue. The fixture starts and shuts down a player around each
// RunningPlayer test; the PlayerLifecycle tests do this themselves, two of them with a window's
// creation blocked by a hook. The window class, the queue and globals such as mainWindow and
// theQuiz are shared by the whole process. Each test therefore ends with forgetPlayer, or the next
// would meet a taken class or a leftover WM_QUIT.
HINSTANCE module() { return GetModuleHandleA(nullptr); }

// A main window of this process: the tests share a desktop with other
// players under Wine, whose windows FindWindow would find too.
HWND ourMainWindow() {
  // Each find resumes after the previous window, so another process's player is passed over
  // instead of ending the search.
  for (HWND w = FindWindowA("WindowsApp", nullptr); w; w = FindWindowExA(nullptr, w, "WindowsApp", nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (process == GetCurrentProcessId()) return w;
  }
  return nullptr;
}

// Takes what the queue holds for one window (or the thread's WM_QUIT).
std::vector<MSG> takeMessages(HWND window, UINT first, UINT last) {
  std::vector<MSG> taken;
  MSG msg;
  while (PeekMessageA(&msg, window, first, last, PM_REMOVE)) taken.push_back(msg);
  return taken;
}

// Leaves the process as it was before a start-up: no windows of the class,
// no class, no quit message waiting for the next loop.
void forgetPlayer() {
  // Windows refuses to unregister a class that still has windows, so the player must be shut down
  // before this.
  UnregisterClassA("WindowsApp", module());
  takeMessages(nullptr, WM_QUIT, WM_QUIT);
}

// Fails the creation of windows that the test picks, through a CBT hook.
class CreationBlocker {
 public:
  using Pick = bool (*)(const CREATESTRUCTA&);
  explicit CreationBlocker(Pick pick) {
    // Set before the hook goes in, because onCbt calls through it for every window creation on
    // this thread.
    picked = pick;
    hook = SetWindowsHookExA(WH_CBT, onCbt, nullptr, GetCurrentThreadId());
  }
  ~CreationBlocker() { UnhookWindowsHookEx(hook); }
  bool installed() const { return hook != nullptr; }

 private:
  static LRESULT CALLBACK onCbt(int code, WPARAM wParam, LPARAM lParam) {
    // A nonzero answer to HCBT_CREATEWND makes the CreateWindowEx call return null, which is the
    // failure the player then has to handle.
    if (code == HCBT_CREATEWND && picked(*reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs)) return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  // Static because a hook procedure receives no pointer to its owner; so only one blocker can be
  // in use at a time.
  static inline Pick picked = nullptr;
  HHOOK hook = nullptr;
};

bool isMainWindow(const CREATESTRUCTA& cs) {
  // lpszClass may hold an atom instead of a string pointer; the test for that comes first so that
  // an atom is never read as text.
  return !IS_INTRESOURCE(cs.lpszClass) && std::string(cs.lpszClass) == "WindowsApp";
}
// The board is the one dialog with scroll bars.
bool isBoard(const CREATESTRUCTA& cs) { return cs.lpszClass == WC_DIALOG && (cs.style & WS_VSCROLL); }

class RunningPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    recordedMessages().clear();
    // A failure here skips the test body, but GoogleTest still runs TearDown, which therefore also
    // has to cope with a start that failed.
    ASSERT_TRUE(startPlayer(module()));
    ASSERT_NE(mainWindow, nullptr);
  }
  void TearDown() override {
    shutdownPlayer();
    forgetPlayer();
  }

  // The main window resized so that its client area is width x height.
  void resizeClient(int width, int height) {
    // The adjusted rectangle grows outwards from 0,0, so left and top turn negative and the outer
    // size is the difference of the edges, not right and bottom alone.
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    SetWindowPos(mainWindow, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    RECT client{};
    GetClientRect(mainWindow, &client);
    ASSERT_EQ(client.right, width);
    ASSERT_EQ(client.bottom, height);
  }

  // For a client area of 800 x 600 the header is {5, 2, 794, 51}, the board {5, 50, 794, 582} and
  // the label {615, 584, 795, 599}. Header and board share pixel row 50, as a RECT's bottom edge
  // is exclusive.
  void expectLaidOutFor(int w, int h) {
    struct Place {
      const char* what;
      HWND window;
      RECT expected;
    };
    const Place places[] = {
        {"header", headerBar, {5, 2, 5 + w - 11, 51}},
        {"board", quizBoard, {5, 50, 5 + w - 11, h - 18}},
        {"version label", GetDlgItem(mainWindow, kVersionLabelId), {w - 185, h - 16, w - 5, h - 1}},
    };
    for (const Place& p : places) {
      ASSERT_NE(p.window, nullptr) << p.what;
      RECT r = rectIn(mainWindow, p.window);
      EXPECT_EQ(r.left, p.expected.left) << p.what;
      EXPECT_EQ(r.top, p.expected.top) << p.what;
      EXPECT_EQ(r.right, p.expected.right) << p.what;
      EXPECT_EQ(r.bottom, p.expected.bottom) << p.what;
    }
  }
};

TEST_F(RunningPlayer, OpensCentredWithTheQuizTitleAndBothDialogsShown) {
  EXPECT_EQ(windowText(mainWindow), "Nom du zembo") << "the built-in quiz's title";
  EXPECT_TRUE(recordedMessages().empty());

  RECT own{}, desktop{};
  GetWindowRect(mainWindow, &own);
  GetWindowRect(GetDesktopWindow(), &desktop);
  EXPECT_EQ(own.right - own.left, 544);
  EXPECT_EQ(own.bottom - own.top, 375);
  // The halving rounds down: on a 1024 x 768 desktop the window would stand at 240, 196.
  EXPECT_EQ(own.left, desktop.left + ((desktop.right - desktop.left) - 544) / 2);
  EXPECT_EQ(own.top, desktop.top + ((desktop.bottom - desktop.top) - 375) / 2);

  EXPECT_TRUE(IsWindowVisible(mainWindow));
  ASSERT_NE(headerBar, nullptr);
  ASSERT_NE(quizBoard, nullptr);
  EXPECT_TRUE(IsWindowVisible(headerBar));
  EXPECT_TRUE(IsWindowVisible(quizBoard));
  EXPECT_EQ(theQuiz->headerWindow, headerBar) << "the score writes into the header";
  EXPECT_NE(GetDlgItem(headerBar, kScoreLabelId), nullptr) << "the header has its controls";

  HWND label = GetDlgItem(mainWindow, kVersionLabelId);
  ASSERT_NE(label, nullptr);
  // The literal is split because a hex escape takes every hex digit after it: unsplit, the "a" of
  // "alis" would become part of \xE9.
  EXPECT_EQ(windowText(label), "(BETA) R\xE9"
                               "alis\xE9 avec la version 2.1.2");
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0)), GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(mainWindow, WM_GETICON, ICON_BIG, 0)),
            LoadIconA(nullptr, IDI_QUESTION));
}

TEST_F(RunningPlayer, LaysOutTheHeaderBoardAndLabelAtAnySize) {
  RECT client{};
  GetClientRect(mainWindow, &client);
  expectLaidOutFor(client.right, client.bottom);  // the first showing's layout
  // The last size is nearly too low for the board, which gets only the rows from 50 to 72.
  const SIZE sizes[] = {{800, 600}, {400, 250}, {1000, 90}};
  for (const SIZE& s : sizes) {
    SCOPED_TRACE(std::to_string(s.cx) + " x " + std::to_string(s.cy));
    resizeClient(s.cx, s.cy);
    expectLaidOutFor(s.cx, s.cy);
  }
}

TEST_F(RunningPlayer, MinimisingKeepsTheLayoutAndRestoringRedoesIt) {
  resizeClient(700, 500);
  const RECT board = rectIn(mainWindow, quizBoard);
  ShowWindow(mainWindow, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(mainWindow));
  // A minimised window has an empty client area; laying out from it would ask for a board width of
  // 0 - 11. The size must still be the one from before.
  const RECT minimised = rectIn(mainWindow, quizBoard);
  EXPECT_EQ(minimised.right - minimised.left, board.right - board.left);
  EXPECT_EQ(minimised.bottom - minimised.top, board.bottom - board.top);

  ShowWindow(mainWindow, SW_RESTORE);
  RECT client{};
  GetClientRect(mainWindow, &client);
  expectLaidOutFor(client.right, client.bottom);
}

TEST_F(RunningPlayer, ColoursOnlyTheVersionLabel) {
  HWND label = GetDlgItem(mainWindow, kVersionLabelId);
  HWND other = CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 5, 5, mainWindow,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(77)), module(), nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  // Marker colours, so that a handler touching the context for the wrong static shows up below.
  SetTextColor(dc, RGB(1, 2, 3));
  SetBkColor(dc, RGB(4, 5, 6));
  EXPECT_EQ(SendMessageA(mainWindow, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(other)),
            0);
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3)) << "another static is left alone";

  HBRUSH brush = reinterpret_cast<HBRUSH>(
      SendMessageA(mainWindow, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label)));
  LOGBRUSH info{};
  ASSERT_EQ(GetObjectA(brush, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.lbColor, RGB(212, 208, 200));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(dc), RGB(212, 208, 200)) << "characters on the label's own grey";
  DeleteDC(dc);
  DestroyWindow(other);
}

TEST_F(RunningPlayer, ForwardsEachWholeNotchOfItsWheelSumToTheBoard) {
  struct Case {
    short delta;
    std::vector<WPARAM> requests;
  };
  // The cases run in order on one running sum. After 60 and 60 give one line up, -60 leaves -60;
  // -240 makes it -300, two lines down with -60 left over; the last -60 completes the third.
  const Case cases[] = {
      {120, {SB_LINEUP}},
      {-120, {SB_LINEDOWN}},
      {240, {SB_LINEUP, SB_LINEUP}},
      {60, {}},
      {60, {SB_LINEUP}},
      {-60, {}},
      {-240, {SB_LINEDOWN, SB_LINEDOWN}},
      {-60, {SB_LINEDOWN}},
      {0, {}},
  };
  // Drops scroll requests already waiting, which would be counted with the first case.
  takeMessages(quizBoard, WM_VSCROLL, WM_VSCROLL);
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessageA(mainWindow, WM_MOUSEWHEEL, MAKEWPARAM(0, c.delta), 0), 0);
    std::vector<WPARAM> got;
    // The requests are found in the queue because they are posted and nothing here dispatches
    // them.
    for (const MSG& m : takeMessages(quizBoard, WM_VSCROLL, WM_VSCROLL)) got.push_back(m.wParam);
    EXPECT_EQ(got, c.requests) << "wheel delta " << c.delta;
  }
}

TEST_F(RunningPlayer, ClosingSavesKeepsOthersFilesAndQuits) {
  char sheet[260];
  answerSheetName(sheet);
  ASSERT_NE(sheet[0], '\0');
  // Removed first, so that finding it after the close proves that this close wrote it.
  DeleteFileA(sheet);
  writeFile("zembo.mp3", "not ours");

  EXPECT_EQ(SendMessageA(mainWindow, WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(fileExists("zembo.mp3")) << "a clip file this run did not write is someone else's";
  EXPECT_TRUE(fileExists(sheet)) << "the answer sheet is written on close";
  EXPECT_TRUE(IsWindow(mainWindow)) << "the windows stay until the loop has ended";
  // No message loop runs in this test, so the quit message is still there to be taken; left in
  // place, it would hide whether the second close posts one.
  EXPECT_EQ(takeMessages(nullptr, WM_QUIT, WM_QUIT).size(), 1u);

  DeleteFileA("zembo.mp3");
  // And closing again is no error.
  EXPECT_EQ(SendMessageA(mainWindow, WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(takeMessages(nullptr, WM_QUIT, WM_QUIT).size(), 1u);
  DeleteFileA(sheet);
}

TEST(PlayerLifecycle, RunsUntilClosedThenReleasesEverything) {
  recordedMessages().clear();
  struct Seen {
    bool running = false;
    bool shown = false;
  };
  // Static because a timer callback is a plain function and its lambda cannot capture; reset
  // below, as it outlives one run of the test.
  static Seen seen;
  seen = {};
  // Thread timers fire from inside the loop, once the windows exist.
  UINT_PTR closer = SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR id, DWORD) {
    // A timer repeats until killed, and a second tick would post another close.
    KillTimer(nullptr, id);
    seen.running = true;
    seen.shown = mainWindow && IsWindowVisible(mainWindow) && headerBar && quizBoard;
    PostMessageA(mainWindow, WM_CLOSE, 0, 0);
  });
  // Ends the loop after ten seconds if the close does not, with a code other than the expected 0.
  UINT_PTR guard = SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(99); });
  ASSERT_NE(closer, 0u);

  EXPECT_EQ(runPlayer(module()), 0);
  KillTimer(nullptr, guard);
  EXPECT_TRUE(seen.running);
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(theQuiz, nullptr) << "the record is released";
  EXPECT_EQ(mainWindow, nullptr);
  EXPECT_EQ(ourMainWindow(), nullptr) << "no main window left behind";
  char sheet[260];
  answerSheetName(sheet);
  DeleteFileA(sheet);
  forgetPlayer();
}

TEST(PlayerLifecycle, ClassAlreadyTakenEndsAtOnceWithCodeZero) {
  WNDCLASSEXA other{};
  other.cbSize = sizeof other;
  other.lpfnWndProc = DefWindowProcA;
  // Class names are kept per module, so this must be the instance handed to runPlayer for the two
  // registrations to collide.
  other.hInstance = module();
  other.lpszClassName = "WindowsApp";
  ASSERT_NE(RegisterClassExA(&other), 0);
  EXPECT_EQ(runPlayer(module()), 0);
  EXPECT_EQ(theQuiz, nullptr);
  EXPECT_EQ(ourMainWindow(), nullptr) << "nothing is created";
  forgetPlayer();
}

TEST(PlayerLifecycle, MainWindowThatCannotBeMadeEndsWithoutEnteringTheLoop) {
  CreationBlocker blocker(isMainWindow);
  ASSERT_TRUE(blocker.installed());
  // Were the loop entered with no window, only this guard would end it.
  UINT_PTR guard = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(99); });
  EXPECT_EQ(runPlayer(module()), 0);
  KillTimer(nullptr, guard);
  EXPECT_EQ(theQuiz, nullptr) << "the record is released";
  EXPECT_EQ(mainWindow, nullptr);
  forgetPlayer();
}

TEST(PlayerLifecycle, WithoutABoardTheKeptAnswersAreNotOverwritten) {
  char sheet[260];
  answerSheetName(sheet);
  ASSERT_NE(sheet[0], '\0');
  writeFile(sheet, "kept\r\n");
  {
    // The hook is needed only while the windows are made; the scope removes it before the messages
    // below.
    CreationBlocker blocker(isBoard);
    ASSERT_TRUE(startPlayer(module()));
  }
  EXPECT_EQ(quizBoard, nullptr);
  ASSERT_NE(headerBar, nullptr) << "the header still shows";
  // With quizBoard null, the wheel, the resize and the close must each get by without a board.
  SendMessageA(mainWindow, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  SendMessageA(mainWindow, WM_SIZE, SIZE_RESTORED, 0);
  SendMessageA(mainWindow, WM_CLOSE, 0, 0);
  EXPECT_EQ(readFile(sheet), "kept\r\n");
  // The close was sent directly, so its quit message is still queued and the loop ends on reaching
  // it.
  EXPECT_EQ(runMessageLoop(), 0) << "ended by the quit message the close posted";
  shutdownPlayer();
  EXPECT_EQ(theQuiz, nullptr);
  forgetPlayer();
  DeleteFileA(sheet);
}

}  // namespace
