// A running player (the built-in quiz) told by WM_DPICHANGED that its window
// moved to a monitor of another DPI, as Windows tells it (Wine never does):
// the window takes the suggested rectangle, every control and font scales,
// and the way back gives the 96-DPI layout exactly.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/control_ids.h"
#include "windows/display_scale.h"
#include "windows/main_window.h"
#include "windows/player_state.h"
#include "win32_test_support.h"

namespace {

// One control as laid out: its rectangle in its parent's content (the
// board's scrolling taken out) and its font's height.
struct Placed {
  HWND window;
  RECT content;
  LONG fontHeight;
};

// A control without a font of its own draws with the system font.
LONG fontHeight(HWND window) {
  LOGFONTA font{};
  auto handle = reinterpret_cast<HGDIOBJ>(SendMessageA(window, WM_GETFONT, 0, 0));
  if (!GetObjectA(handle ? handle : GetStockObject(SYSTEM_FONT), sizeof font, &font)) return 0;
  return font.lfHeight;
}

void addChildren(std::vector<Placed>& placed, HWND parent, POINT scroll) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r = rectIn(parent, child);
    OffsetRect(&r, scroll.x, scroll.y);
    placed.push_back({child, r, fontHeight(child)});
  }
}

std::vector<Placed> layout() {
  std::vector<Placed> placed;
  addChildren(placed, mainWindow, {0, 0});
  addChildren(placed, headerBar, {0, 0});
  addChildren(placed, quizBoard, {GetScrollPos(quizBoard, SB_HORZ), GetScrollPos(quizBoard, SB_VERT)});
  return placed;
}

std::string describe(HWND window) {
  return "control " + std::to_string(GetDlgCtrlID(window)) + " \"" + windowText(window) + "\"";
}

// Posted with a rectangle that outlives its dispatch, as Windows does.
void changeDpi(int dpi, const RECT& suggested) {
  PostMessageA(mainWindow, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

int at144(int length) { return MulDiv(length, 144, 96); }

class DpiChange : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(startPlayer(GetModuleHandleA(nullptr)));
    ASSERT_EQ(displayDpi(), 96) << "the test prefix's display";
  }
  void TearDown() override {
    shutdownPlayer();
    UnregisterClassA("WindowsApp", GetModuleHandleA(nullptr));
  }
};

TEST_F(DpiChange, TheWindowTakesTheSuggestedRectangleAndEveryControlScales) {
  const std::vector<Placed> before = layout();
  const RECT suggested = {40, 30, 40 + at144(544), 30 + at144(375)};
  changeDpi(144, suggested);

  RECT own{};
  GetWindowRect(mainWindow, &own);
  EXPECT_EQ(own.left, suggested.left);
  EXPECT_EQ(own.top, suggested.top);
  EXPECT_EQ(own.right, suggested.right);
  EXPECT_EQ(own.bottom, suggested.bottom);

  const std::vector<Placed> after = layout();
  ASSERT_EQ(after.size(), before.size());
  int boxes = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(describe(before[i].window));
    ASSERT_EQ(after[i].window, before[i].window) << "no control made or lost";
    const HWND parent = GetParent(before[i].window);
    const int id = GetDlgCtrlID(before[i].window);
    const bool box = parent == quizBoard && id > kAnswerBoxBase && id <= kAnswerBoxBase + kMaxAnswerBoxes;
    // A font of ours is as much larger, rounded towards zero; pictures and
    // the dialogs themselves show no text.
    if (box || !windowText(before[i].window).empty()) EXPECT_EQ(after[i].fontHeight, before[i].fontHeight * 144 / 96);
    if (box) {
      ++boxes;
      EXPECT_EQ(after[i].fontHeight, 22) << "the answer font, 15 at 96 DPI";
    }
    // The main window lays its children out from its client area, whose
    // frame does not scale; the header keeps some of its controls to its
    // right edge. Their heights, like every edge of the board's controls,
    // are the old ones' scaled.
    if (parent == mainWindow) continue;
    const RECT& was = before[i].content;
    const RECT& is = after[i].content;
    EXPECT_EQ(is.top, at144(was.top));
    EXPECT_EQ(is.bottom, at144(was.bottom));
    if (parent == quizBoard) {
      EXPECT_EQ(is.left, at144(was.left));
      EXPECT_EQ(is.right, at144(was.right));
    }
  }
  EXPECT_GT(boxes, 0);
  // The board's scroll range follows its scaled content: its end still shows.
  SCROLLINFO bar{sizeof bar, SIF_RANGE};
  GetScrollInfo(quizBoard, SB_HORZ, &bar);
  EXPECT_EQ(bar.nMax, at144(boardWidth) - 2);
}

TEST_F(DpiChange, BackAtTheDesignsDpiEveryControlAndFontIsAsBefore) {
  RECT start{};
  GetWindowRect(mainWindow, &start);
  const std::vector<Placed> before = layout();
  const RECT larger = {start.left, start.top, start.left + at144(544), start.top + at144(375)};
  changeDpi(144, larger);
  changeDpi(96, start);

  const std::vector<Placed> after = layout();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(describe(before[i].window));
    EXPECT_TRUE(EqualRect(&after[i].content, &before[i].content));
    EXPECT_EQ(after[i].fontHeight, before[i].fontHeight);
  }
  EXPECT_EQ(guiFont(), GetStockObject(DEFAULT_GUI_FONT)) << "the stock font itself again";
}

// The manifest Windows reads at start (this executable has the player's
// resources): per-monitor aware (v2) where Windows 10 knows it, else aware
// of the system's DPI. Wine 8 makes every process per-monitor aware,
// manifest or not, so the declaration itself is what can be checked here.
TEST(DpiAwareness, TheManifestDeclaresPerMonitorAwarenessWithTheSystemsAsFallback) {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  ASSERT_NE(found, nullptr) << "manifest 1";
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  const std::string manifest(bytes, SizeofResource(nullptr, found));
  EXPECT_NE(manifest.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                          "PerMonitorV2, PerMonitor</dpiAwareness>"),
            std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"),
            std::string::npos)
      << manifest;
  EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

}  // namespace
