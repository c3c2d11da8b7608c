// The board's scroll bars, scroll requests, wheel and colours, on a real board
// dialog from template 1001 whose procedure routes to the handlers.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/board_colors.h"
#include "windows/board_controls.h"
#include "windows/board_scroll.h"
#include "windows/control_ids.h"
#include "windows/player_state.h"
#include "win32_test_support.h"

namespace {

// The owner's procedure has no other way to reach the board. SetUp sets this only once the dialog
// exists and TearDown clears it before destroying the windows, so wheel messages outside that span
// are dropped and not sent to a dead handle.
HWND testBoard = nullptr;
// One sum for each procedure, so a wheel message that reaches both is counted once in each. SetUp
// clears them, as a remainder below a notch would otherwise carry over into the next test.
WheelSum boardWheel, ownerWheel;

// A dialog procedure, so returning 0 or FALSE lets the dialog manager go on with its default
// processing. The colour messages are the exception: their brush is the return value itself, and a
// null brush means the default colours.
INT_PTR CALLBACK testBoardProc(HWND board, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: onBoardSize(board); return 0;
    case WM_VSCROLL: onBoardVScroll(board, wParam); return 0;
    case WM_HSCROLL: onBoardHScroll(board, wParam); return 0;
    // FALSE leaves the message to default processing, which hands it on to the parent, where
    // testOwnerProc counts it again in ownerWheel. Returning TRUE here would halve the scroll per
    // notch that the wheel test expects.
    case WM_MOUSEWHEEL: scrollBoardByWheel(board, message, wParam, boardWheel); return FALSE;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<INT_PTR>(
          onBoardCtlColorStatic(board, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(onBoardCtlColorDlg());
  }
  return FALSE;
}

// Forwards the wheel messages its board leaves to default processing, as the
// main window does.
LRESULT CALLBACK testOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The message ends here whether or not a board exists, as nothing above the owner needs it.
  if (message == WM_MOUSEWHEEL) {
    if (testBoard) scrollBoardByWheel(testBoard, message, wParam, ownerWheel);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Runs what was posted to this thread's windows. Line requests from the vertical wheel are posted,
// so they scroll only once this has dispatched them; tests also call it first to clear messages
// left from setup.
void pumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// For corner_, which is made at content pixel (0, 0), this is the negated scroll position as long
// as bar and content are in step: at position 399 its y is -399.
POINT childOrigin(HWND board, HWND child) {
  RECT r = rectIn(board, child);
  return {r.left, r.top};
}

// The page is a signed int although Windows keeps it unsigned, so a page that wrapped below zero
// shows up as negative and can be tested with a plain comparison.
struct ScrollState {
  int min, max, page, position;
};

ScrollState barState(HWND board, int bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(board, bar, &info);
  return {info.nMin, info.nMax, static_cast<int>(info.nPage), info.nPos};
}

// Takes an OBJID_ constant, not the SB_ constant barState takes. Element 0 of rgstate describes
// the bar as a whole; the later elements are its arrows, page areas and thumb.
bool barDisabled(HWND board, LONG object) {
  SCROLLBARINFO info{};
  info.cbSize = sizeof info;
  GetScrollBarInfo(board, object, &info);
  return (info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) != 0;
}

// One scroll request: the bar is put at start, code is sent as the low word of wParam, and
// expected is the position afterwards, in pixels of content.
struct RequestCase {
  const char* name;
  int start;
  WORD code;
  int expected;
};

// Fixture with a 910 x 1500 content in a 600 x 400 client area, so the largest scroll positions
// are 910 - 600 = 310 and 1500 - 400 = 1100. Most expected numbers in the tests below follow from
// these four sizes.
class BoardTest : public ::testing::Test {
 protected:
  static constexpr int kContentWidth = 910;
  static constexpr int kContentHeight = 1500;

  void SetUp() override {
    setQuizDefaults(quiz_);
    quiz_.questionCount = 3;
    quiz_.answersPerQuestion = 2;
    quiz_.backgroundBrush = CreateSolidBrush(RGB(90, 95, 150));
    quiz_.wrongBrush = CreateSolidBrush(RGB(255, 0, 0));
    quiz_.rightBrush = CreateSolidBrush(RGB(0, 255, 0));
    quiz_.anagramBrush = CreateSolidBrush(RGB(255, 100, 0));
    quiz_.hintBrush = CreateSolidBrush(RGB(255, 203, 38));
    quiz_.questionBrush = CreateSolidBrush(RGB(255, 255, 192));
    // The colour handlers are passed no quiz, so it has to be reachable through this global. It is
    // set before the windows are made because showing the board can already ask for colours.
    theQuiz = &quiz_;
    boardWheel = ownerWheel = {};

    owner_ = createOwnerWindow("BoardTestOwner", testOwnerProc, 1400, 2000);
    ASSERT_NE(owner_, nullptr);
    board_ = createTemplateDialog(kBoardTemplate, owner_, testBoardProc);
    ASSERT_NE(board_, nullptr);
    testBoard = board_;
    ShowWindow(board_, SW_SHOWNORMAL);

    // The content extent lives in globals that the scroll code reads, so it must be set before
    // updateScrollRanges. The final resizeClient then sends a real size request, and each test
    // starts from ranges computed by the size handler.
    boardWidth = kContentWidth;
    boardHeight = kContentHeight;
    corner_ = makeStatic(0, "", 0, 0, 10, 10);
    farCorner_ = makeStatic(0, "", kContentWidth - 10, kContentHeight - 10, 10, 10);
    updateScrollRanges(board_);
    resizeClient(600, 400);
  }

  // Destroying the owner takes the board and its children along. The brushes go after that, since
  // a window still painting could be using them, and the globals are reset so that no later test
  // sees this one's quiz or extent.
  void TearDown() override {
    testBoard = nullptr;
    DestroyWindow(owner_);
    pumpMessages();
    for (PlatformHandle brush : {quiz_.backgroundBrush, quiz_.wrongBrush, quiz_.rightBrush, quiz_.anagramBrush,
                                 quiz_.hintBrush, quiz_.questionBrush})
      DeleteObject(brush);
    theQuiz = nullptr;
    boardWidth = boardHeight = 0;
  }

  // The position is in the board's client coordinates, not content coordinates. On a scrolled
  // board the caller has to subtract the scroll position first, as the place lambdas below do. For
  // a child window the menu argument carries the control id.
  HWND makeStatic(int id, const char* text, int x, int y, int w, int h) {
    return CreateWindowExA(0, "Static", text, WS_CHILD | WS_VISIBLE, x, y, w, h, board_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  }

  // Sizes the board so that its client area (inside the border and both bars) is w x h.
  void resizeClient(int w, int h) {
    // Window size minus client size gives the border plus both bars, which is then added to the
    // wanted client size. This holds across resizes because bars that are not needed are disabled,
    // not hidden, and so keep their thickness. SetWindowPos sends WM_SIZE before it returns, so
    // the handler has run by the time the asserts do.
    RECT window{}, client{};
    GetWindowRect(board_, &window);
    GetClientRect(board_, &client);
    int frameW = (window.right - window.left) - client.right;
    int frameH = (window.bottom - window.top) - client.bottom;
    SetWindowPos(board_, nullptr, 0, 0, w + frameW, h + frameH, SWP_NOZORDER | SWP_NOMOVE);
    GetClientRect(board_, &client);
    ASSERT_EQ(client.right, w);
    ASSERT_EQ(client.bottom, h);
  }

  // Sent, not posted, so the scroll is complete on return. The high word of wParam, where Windows
  // puts a thumb position, stays 0.
  void request(UINT message, WORD code) { SendMessageA(board_, message, code, 0); }

  // Each request from its start position: the bar takes the expected position
  // and the content moves by the change, along that bar's axis only.
  void expectRequests(int bar, const std::vector<RequestCase>& cases) {
    const bool vertical = bar == SB_VERT;
    for (const RequestCase& c : cases) {
      SCOPED_TRACE(c.name);
      // SetScrollPos moves the bar alone and leaves the content where the last case put it. That
      // is why the content is judged by its shift and not by its absolute place. Line up from 500
      // to 450 is a change of -50, so the corner moves 50 pixels down and before.y - after.y is
      // -50.
      SetScrollPos(board_, bar, c.start, FALSE);
      POINT before = childOrigin(board_, corner_);
      request(vertical ? WM_VSCROLL : WM_HSCROLL, c.code);
      EXPECT_EQ(GetScrollPos(board_, bar), c.expected);
      POINT after = childOrigin(board_, corner_);
      const int change = c.expected - c.start;
      EXPECT_EQ(before.x - after.x, vertical ? 0 : change) << "content moves by the change of position";
      EXPECT_EQ(before.y - after.y, vertical ? change : 0) << "content moves by the change of position";
    }
  }

  Quiz quiz_{};
  HWND owner_ = nullptr;
  HWND board_ = nullptr;
  HWND corner_ = nullptr;     // content pixel (0, 0)
  HWND farCorner_ = nullptr;  // the last 10 x 10 pixels of the content
};

// The range ends at the extent minus 2 and the page is the client size minus 1. Windows limits a
// position to max - page + 1, so the two offsets cancel: 908 - 599 + 1 = 310 and 1498 - 399 + 1 =
// 1100, exactly content minus client.
TEST_F(BoardTest, RangesAndPagesFollowTheContentExtentAndClientSize) {
  struct Case {
    int bar;
    int max, page, largest;
  } cases[] = {
      {SB_HORZ, 908, 599, 310},
      {SB_VERT, 1498, 399, 1100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar == SB_HORZ ? "horizontal" : "vertical");
    ScrollState s = barState(board_, c.bar);
    EXPECT_EQ(s.min, 0);
    EXPECT_EQ(s.max, c.max);
    EXPECT_EQ(s.page, c.page);
    EXPECT_EQ(s.position, 0);
    // A position far past the end makes Windows apply its own limit, which reveals the largest
    // reachable position without computing it in the test.
    SetScrollPos(board_, c.bar, 100000, FALSE);
    EXPECT_EQ(GetScrollPos(board_, c.bar), c.largest) << "largest position: the content's end at the edge";
  }
  EXPECT_FALSE(barDisabled(board_, OBJID_HSCROLL));
  EXPECT_FALSE(barDisabled(board_, OBJID_VSCROLL));
}

// A line is 50 pixels and a page 399, then the result is held within 0 .. 1100: 1080 + 50 gives
// 1100, 100 - 399 gives 0. The thumb requests arrive with 0 in the high word and still stay at
// 500, so a handler that took its position from there would fail here.
TEST_F(BoardTest, VerticalRequestsMoveBarAndContentTogether) {
  expectRequests(SB_VERT, {
                              {"line up is 50 pixels", 500, SB_LINEUP, 450},
                              {"line down is 50 pixels", 500, SB_LINEDOWN, 550},
                              {"page up is the page, 399", 500, SB_PAGEUP, 101},
                              {"page down is the page, 399", 0, SB_PAGEDOWN, 399},
                              {"thumb position moves nothing more", 500, SB_THUMBPOSITION, 500},
                              {"thumb track outside a drag stays", 500, SB_THUMBTRACK, 500},
                              {"top", 500, SB_TOP, 0},
                              {"bottom is the largest position", 500, SB_BOTTOM, 1100},
                              {"end scroll moves nothing", 500, SB_ENDSCROLL, 500},
                              {"line up stops at 0", 20, SB_LINEUP, 0},
                              {"page up stops at 0", 100, SB_PAGEUP, 0},
                              {"line down stops at the largest", 1080, SB_LINEDOWN, 1100},
                              {"page down stops at the largest", 1000, SB_PAGEDOWN, 1100},
                          });
}

TEST_F(BoardTest, DraggingTheThumbMovesTheContentWhileTrackingAndNothingAfter) {
  SCROLLBARINFO bar{};
  bar.cbSize = sizeof bar;
  ASSERT_TRUE(GetScrollBarInfo(board_, OBJID_VSCROLL, &bar));
  // The bar's rectangle is in screen coordinates while the thumb's top and bottom count from the
  // start of the bar, hence the sum. The point is the middle of the thumb; a press beside it would
  // page instead of drag.
  POINT grab{(bar.rcScrollBar.left + bar.rcScrollBar.right) / 2,
             bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2};
  POINT drop{grab.x, grab.y + 60};
  // The bar's drag loop reads the mouse from the queue in client coordinates.
  POINT dropClient = drop;
  ScreenToClient(board_, &dropClient);
  // The queue is emptied first so that the drag loop finds just the move and the release. Both
  // must be posted before the press is sent: the press does not return until the loop has seen the
  // button go up, and without a waiting release the test would hang.
  pumpMessages();
  PostMessageA(board_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(dropClient.x, dropClient.y));
  PostMessageA(board_, WM_LBUTTONUP, 0, MAKELPARAM(dropClient.x, dropClient.y));
  SendMessageA(board_, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(grab.x, grab.y));

  int position = GetScrollPos(board_, SB_VERT);
  // How far 60 pixels of thumb travel scroll depends on the height of the bar, so only bounds are
  // checked. The content started at 0, so a second move on release would leave its origin
  // different from -position.
  EXPECT_GT(position, 0) << "the drag moved the thumb";
  EXPECT_LT(position, 1100);
  EXPECT_EQ(childOrigin(board_, corner_).y, -position) << "content followed the thumb, once";
}

// SB_LEFT and SB_RIGHT have the same values as SB_TOP and SB_BOTTOM, which do jump on the vertical
// bar; here they must leave the position alone. A page is 599 pixels, more than the whole range of
// 310, so one page request reaches either end.
TEST_F(BoardTest, HorizontalRequestsMoveByPixelsAndNeverJumpToAnEdge) {
  expectRequests(SB_HORZ, {
                              {"line left is 1 pixel", 100, SB_LINELEFT, 99},
                              {"line right is 1 pixel", 100, SB_LINERIGHT, 101},
                              {"page left stops at 0", 100, SB_PAGELEFT, 0},
                              {"page right stops at the largest", 0, SB_PAGERIGHT, 310},
                              {"thumb position moves nothing more", 100, SB_THUMBPOSITION, 100},
                              {"left edge request moves nothing", 100, SB_LEFT, 100},
                              {"right edge request moves nothing", 100, SB_RIGHT, 100},
                              {"line left stops at 0", 0, SB_LINELEFT, 0},
                              {"line right stops at the largest", 310, SB_LINERIGHT, 310},
                          });
}

TEST_F(BoardTest, EnlargingUntilTheContentFitsDisablesBarsAndReturnsContentToTheCorner) {
  request(WM_VSCROLL, SB_BOTTOM);
  // A page to the right is used to reach the end because SB_RIGHT moves nothing on this board.
  request(WM_HSCROLL, SB_PAGERIGHT);
  ASSERT_EQ(childOrigin(board_, corner_).y, -1100);
  ASSERT_EQ(childOrigin(board_, corner_).x, -310);

  // Larger than the content in both directions, so there is nothing left to scroll and the content
  // has to travel back by the full 310 and 1100.
  resizeClient(1000, 1600);

  EXPECT_EQ(GetScrollPos(board_, SB_HORZ), 0);
  EXPECT_EQ(GetScrollPos(board_, SB_VERT), 0);
  EXPECT_TRUE(barDisabled(board_, OBJID_HSCROLL));
  EXPECT_TRUE(barDisabled(board_, OBJID_VSCROLL));
  POINT corner = childOrigin(board_, corner_);
  EXPECT_EQ(corner.x, 0);
  EXPECT_EQ(corner.y, 0);
}

TEST_F(BoardTest, EnlargingWhileAtTheEndKeepsTheContentEndAtTheEdge) {
  request(WM_VSCROLL, SB_BOTTOM);
  request(WM_HSCROLL, SB_PAGERIGHT);
  ASSERT_EQ(GetScrollPos(board_, SB_HORZ), 310);

  // The largest positions shrink to 910 - 700 = 210 and 1500 - 600 = 900. Both bars stood beyond
  // that, so the content must move along by 100 and 200 or a blank band would open at its end.
  resizeClient(700, 600);

  EXPECT_EQ(GetScrollPos(board_, SB_HORZ), 210);
  EXPECT_EQ(GetScrollPos(board_, SB_VERT), 900);
  RECT client{};
  GetClientRect(board_, &client);
  RECT end = rectIn(board_, farCorner_);
  EXPECT_EQ(end.right, client.right) << "no empty band right of the content";
  EXPECT_EQ(end.bottom, client.bottom) << "no empty band below the content";
}

TEST_F(BoardTest, AnEmptyBoardShowsDisabledBarsAtZeroWithoutANegativeRange) {
  // Leaves the board at position 399, so the test also covers the way back to 0 when the content
  // vanishes.
  request(WM_VSCROLL, SB_PAGEDOWN);
  boardWidth = boardHeight = 0;
  // Changing the globals alone notifies nobody. The size has to differ from 600 x 400, since
  // Windows sends no WM_SIZE for an unchanged one.
  resizeClient(620, 420);
  for (int bar : {SB_HORZ, SB_VERT}) {
    ScrollState s = barState(board_, bar);
    EXPECT_EQ(s.position, 0);
    // With an extent of 0, taking 2 off as for a filled board would give a maximum of -2, below
    // the minimum.
    EXPECT_GE(s.max, s.min);
    EXPECT_GE(s.page, 0);
  }
  EXPECT_TRUE(barDisabled(board_, OBJID_HSCROLL));
  EXPECT_TRUE(barDisabled(board_, OBJID_VSCROLL));
  EXPECT_EQ(childOrigin(board_, corner_).y, 0);
}

// The posted line requests of each wheel message, in order, and the scroll
// they have not made yet.
std::vector<WPARAM> takeLineRequests(HWND board) {
  std::vector<WPARAM> posted;
  MSG msg;
  // Taken out of the queue but not dispatched, so the requests are counted without being carried
  // out. This keeps the position at 0 through all the steps.
  while (PeekMessageA(&msg, board, WM_VSCROLL, WM_VSCROLL, PM_REMOVE)) {
    EXPECT_EQ(msg.lParam, 0);
    posted.push_back(msg.wParam);
  }
  return posted;
}

// The rows depend on their order, since one sum runs through them all. The high word of wParam is
// a signed 16-bit delta: 0xFF88 is 65416 - 65536 = -120, one notch down, and 0xFF10 is -240, two
// notches. The last row is 32760 / 120 = 273 whole notches with nothing left over.
TEST_F(BoardTest, WheelDeltasAddUpAndPostOneLineRequestPerWholeNotch) {
  // One running sum, message after message: the remainder stays, a turn the
  // other way starts anew, the key flags in the low word change nothing.
  const struct {
    WPARAM wParam;
    std::vector<WPARAM> posted;
  } steps[] = {
      {MAKEWPARAM(0, 120), {SB_LINEUP}},
      {MAKEWPARAM(0, 0xFF88), {SB_LINEDOWN}},
      {MAKEWPARAM(MK_CONTROL | MK_SHIFT, 0xFF88), {SB_LINEDOWN}},
      {MAKEWPARAM(0, 240), {SB_LINEUP, SB_LINEUP}},
      {MAKEWPARAM(0, 0xFF10), {SB_LINEDOWN, SB_LINEDOWN}},
      {MAKEWPARAM(0, 60), {}},
      {MAKEWPARAM(0, 60), {SB_LINEUP}},
      {MAKEWPARAM(0, 90), {}},
      {MAKEWPARAM(0, 0xFFC4), {}},  // -60: the 90 going up is dropped
      {MAKEWPARAM(0, 0xFFC4), {SB_LINEDOWN}},
      {MAKEWPARAM(0, 0xFFEC), {}},             // -20
      {MAKEWPARAM(0, 0xFF6A), {SB_LINEDOWN}},  // -150: -170, one notch, -50 left
      {MAKEWPARAM(0, 0xFFBA), {SB_LINEDOWN}},  // -70: -120
      {MAKEWPARAM(0, 0), {}},
      {MAKEWPARAM(0, 0x7FF8), std::vector<WPARAM>(273, SB_LINEUP)},  // 32760, the largest
  };
  // A line request still queued from setup would be counted as part of the first step.
  pumpMessages();
  WheelSum sum;
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "delta " << static_cast<short>(HIWORD(step.wParam)));
    scrollBoardByWheel(board_, WM_MOUSEWHEEL, step.wParam, sum);
    EXPECT_EQ(takeLineRequests(board_), step.posted);
    EXPECT_EQ(GetScrollPos(board_, SB_VERT), 0) << "posted, never scrolled at once";
  }
}

// Each notch gives two lines of 50 pixels, so three messages of -120 scroll 300. Remainders pass
// from row to row: the single -60 moves nothing, the next two make -180, which is one notch (100
// pixels) with -60 left, and the turn to 120 drops that rest and scrolls back 100. The position
// peaks at 1000, below the limit of 1100, so no row is cut short.
TEST_F(BoardTest, WheelMessagesOnTheBoardScrollTwoLinesPerNotchOnceTheQueueRuns) {
  // The board and then its owner each post a line per whole notch of their own sum.
  const struct {
    short delta;
    int messages;
    int scrolled;
  } cases[] = {
      {-120, 3, 300}, {-240, 1, 200}, {-60, 1, 0}, {-60, 2, 100}, {120, 1, -100}, {60, 4, -200},
  };
  pumpMessages();
  int position = 400;
  SetScrollPos(board_, SB_VERT, position, FALSE);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.messages << " messages of " << c.delta);
    for (int i = 0; i < c.messages; ++i) SendMessageA(board_, WM_MOUSEWHEEL, MAKEWPARAM(0, c.delta), 0);
    EXPECT_EQ(GetScrollPos(board_, SB_VERT), position) << "nothing until the queue runs";
    POINT before = childOrigin(board_, corner_);
    pumpMessages();
    position += c.scrolled;
    EXPECT_EQ(GetScrollPos(board_, SB_VERT), position);
    EXPECT_EQ(before.y - childOrigin(board_, corner_).y, c.scrolled) << "the content moves with the bar";
  }
}

// Unlike the vertical wheel this one scrolls at once, and a positive delta raises the position.
// The sum runs through all the steps: -60, -30 and -30 together make one notch, from 100 to 50.
// 840 is seven notches, 350 pixels, held at 310.
TEST_F(BoardTest, SidewaysWheelMovesTheHorizontalBarAsFarAsAVerticalLinePerNotch) {
  // Positive is to the right; 50 pixels per whole notch at once, within the range.
  const struct {
    short delta;
    int position;
  } steps[] = {
      {120, 150}, {-240, 50}, {60, 50},  {60, 100},  {-60, 100}, {-30, 100},
      {-30, 50},  {-120, 0},  {-120, 0}, {840, 310}, {120, 310},
  };
  pumpMessages();
  SetScrollPos(board_, SB_HORZ, 100, FALSE);
  // Brings the content in step with the bar just set to 100, so that the steps can compare the
  // corner with the exact negated position.
  ScrollWindow(board_, -100, 0, nullptr, nullptr);
  WheelSum sum;
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "delta " << step.delta);
    scrollBoardByWheel(board_, WM_MOUSEHWHEEL, MAKEWPARAM(0, step.delta), sum);
    EXPECT_EQ(GetScrollPos(board_, SB_HORZ), step.position);
    EXPECT_EQ(childOrigin(board_, corner_).x, -step.position) << "the content moves with the bar";
    EXPECT_EQ(GetScrollPos(board_, SB_VERT), 0);
  }
  EXPECT_TRUE(takeLineRequests(board_).empty()) << "nothing posted";
  EXPECT_EQ(sum.vertical, 0) << "the two directions keep their own sums";
}

// 3 questions of 2 answers: boxes 4001..4006 with verdict labels 5001..5006.
TEST_F(BoardTest, AControlTakingTheFocusIsScrolledJustIntoViewWithItsVerdict) {
  // The view moves by the least that shows box and verdict together. Verdict right of the view:
  // 660 - 600 = 60. Below it: 429 - 400 = 29. The pair from 200 to 850 is 650 wide and cannot fit
  // in 600, so its left edge wins and the position is 200. With 3 x 2 boxes 4007 is no answer box,
  // so the verdict placed for it must not count.
  const struct {
    const char* name;
    int id;
    RECT box, verdict;  // content coordinates; no verdict for an empty one
    POINT from, to;     // scroll positions
  } cases[] = {
      {"in view: nothing moves", 4001, {100, 100, 200, 120}, {210, 100, 310, 120}, {0, 0}, {0, 0}},
      {"touching the edges: nothing moves", 4002, {0, 0, 500, 20}, {500, 380, 600, 400}, {0, 0}, {0, 0}},
      {"verdict right of the view", 4001, {450, 5, 550, 25}, {560, 5, 660, 25}, {0, 0}, {60, 0}},
      {"verdict below the view", 4002, {100, 390, 360, 410}, {100, 409, 360, 429}, {0, 0}, {0, 29}},
      {"above and left", 4003, {100, 100, 200, 120}, {210, 100, 310, 120}, {300, 800}, {100, 100}},
      {"right and below, from a scrolled place",
       4004,
       {800, 1000, 860, 1020},
       {860, 1000, 900, 1020},
       {100, 200},
       {300, 620}},
      {"wider than the view: its start shows", 4005, {200, 50, 700, 70}, {700, 50, 850, 70}, {0, 0}, {200, 0}},
      {"at the content's end: the bars' largest",
       4006,
       {880, 1470, 905, 1490},
       {880, 1480, 910, 1500},
       {0, 0},
       {310, 1100}},
      {"a play button: itself alone", 6001, {700, 20, 720, 40}, {}, {0, 0}, {120, 0}},
      {"an id past the boxes: itself alone", 4007, {100, 100, 200, 120}, {800, 100, 900, 120}, {0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetScrollPos(board_, SB_HORZ, c.from.x, FALSE);
    SetScrollPos(board_, SB_VERT, c.from.y, FALSE);
    // Moves the content to match the bars before the controls are made; place then subtracts the
    // same offset, so a control lands on its content coordinates.
    ScrollWindow(board_, -c.from.x, -c.from.y, nullptr, nullptr);
    auto place = [&](int id, const RECT& r) {
      return makeStatic(id, "", r.left - c.from.x, r.top - c.from.y, r.right - r.left, r.bottom - r.top);
    };
    HWND control = place(c.id, c.box);
    // A right edge of 0 marks the row without a verdict. The verdict's id is the box's plus 1000,
    // the pairing the scroll code has to find by itself.
    HWND verdict = c.verdict.right ? place(c.id + 1000, c.verdict) : nullptr;
    POINT before = childOrigin(board_, corner_);

    scrollControlIntoView(board_, control);

    EXPECT_EQ(GetScrollPos(board_, SB_HORZ), c.to.x);
    EXPECT_EQ(GetScrollPos(board_, SB_VERT), c.to.y);
    POINT after = childOrigin(board_, corner_);
    EXPECT_EQ(before.x - after.x, c.to.x - c.from.x) << "the content moves with the bars";
    EXPECT_EQ(before.y - after.y, c.to.y - c.from.y) << "the content moves with the bars";
    // Several rows use the same ids, and a control left over from an earlier row could be found in
    // place of the new one.
    DestroyWindow(control);
    if (verdict) DestroyWindow(verdict);
    // Shifts the corner back to (0, 0) from wherever it ended up, so the next row can scroll from
    // a known place even if this one failed.
    ScrollWindow(board_, -after.x, -after.y, nullptr, nullptr);
  }
}

TEST_F(BoardTest, OnlyAShownBoardAndItsOwnFocusedControlScroll) {
  // Lies outside the 600 x 400 view, so showing it would need a scroll. A position of 0 after the
  // call on the hidden board therefore proves that nothing was done.
  HWND box = makeStatic(4001, "", 800, 900, 100, 20);
  HWND stranger = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, owner_, nullptr, nullptr,
                                  nullptr);
  SetFocus(stranger);
  scrollFocusIntoView(board_);
  EXPECT_EQ(GetScrollPos(board_, SB_VERT), 0) << "the focus is not the board's";

  ShowWindow(board_, SW_HIDE);
  scrollControlIntoView(board_, box);
  EXPECT_EQ(GetScrollPos(board_, SB_VERT), 0) << "a hidden board still has no size of its own";
  ShowWindow(board_, SW_SHOWNORMAL);

  // Nothing has scrolled yet, so client and content coordinates still agree. The edit ends at
  // (900, 920) and has no verdict, which gives 900 - 600 = 300 and 920 - 400 = 520.
  HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 800, 900, 100, 20, board_,
                              reinterpret_cast<HMENU>(4002), nullptr, nullptr);
  SetFocus(edit);
  scrollFocusIntoView(board_);
  EXPECT_EQ(GetScrollPos(board_, SB_HORZ), 300);
  EXPECT_EQ(GetScrollPos(board_, SB_VERT), 520);
  DestroyWindow(stranger);
}

// A grid's number stands beside its cell and comes into view with its box;
// a text list's is a row's width away and would push its box out of view.
TEST_F(BoardTest, ABoxComesIntoViewWithItsQuestionsNumberWhenAllOfItFits) {
  // Number, box and verdict count as one span if it fits in 600 pixels. The first row goes back to
  // the number at 76; the second spans 366 .. 656 and needs 656 - 600 = 56. In the list row 6 ..
  // 820 is 814 wide, so the number is left out and box and verdict alone give 820 - 600 = 220.
  const struct {
    const char* name;
    RECT number, box, verdict;  // content coordinates
    int from, to;               // horizontal scroll positions
  } cases[] = {
      {"a grid cell from the right", {76, 100, 105, 117}, {106, 100, 307, 120}, {306, 100, 366, 120}, 300, 76},
      {"a grid cell from the left", {366, 100, 395, 117}, {396, 100, 597, 120}, {596, 100, 656, 120}, 0, 56},
      {"a text list row", {6, 100, 45, 117}, {610, 100, 710, 120}, {720, 100, 820, 120}, 0, 220},
  };
  startBoardControls(board_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetScrollPos(board_, SB_HORZ, c.from, FALSE);
    ScrollWindow(board_, -c.from, 0, nullptr, nullptr);
    auto place = [&](int id, const RECT& r) {
      HWND made = makeStatic(id, "", r.left - c.from, r.top, r.right - r.left, r.bottom - r.top);
      keepBoardControl(board_, id, made);
      return made;
    };
    HWND number = place(kNumberLabelId, c.number);
    // With 2 answers per question, boxes 4003 and 4004 belong to question 2, so the label must be
    // kept under 2 to count as the number of box 4003.
    keepNumberLabel(board_, 2, number);
    HWND box = place(4003, c.box);
    HWND verdict = place(5003, c.verdict);

    scrollControlIntoView(board_, box);

    EXPECT_EQ(GetScrollPos(board_, SB_HORZ), c.to);
    for (HWND made : {number, box, verdict}) DestroyWindow(made);
    // The corner stands at minus the position, so moving right by the position brings the content
    // back to 0. The controls lie at 100 .. 120, inside the view, so no vertical offset has to be
    // undone.
    ScrollWindow(board_, GetScrollPos(board_, SB_HORZ), 0, nullptr, nullptr);
  }
  forgetBoardControls(board_);
}

// After every size change the box being typed in, and its verdict, are in
// view again: a maximise resets the bars to 0, the restore would leave them there.
TEST_F(BoardTest, EverySizeChangeBringsTheFocusedBoxBackIntoView) {
  const struct {
    const char* name;
    std::vector<SIZE> sizes;  // client sizes in turn, from 600 x 400
  } cases[] = {
      {"a maximise and a restore", {{1000, 1600}, {600, 400}}},
      {"a widening and back", {{900, 400}, {600, 400}}},
      {"a narrowing and back", {{300, 250}, {600, 400}}},
  };
  // Box and verdict together span 700 .. 910 and 1200 .. 1220. At 600 x 400 they need positions
  // 310 and at least 820; at 300 x 250 they need 610 and at least 970.
  HWND box = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 700, 1200, 100, 20, board_,
                             reinterpret_cast<HMENU>(INT_PTR{4001}), nullptr, nullptr);
  makeStatic(5001, "?", 810, 1200, 100, 20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    request(WM_VSCROLL, SB_TOP);
    request(WM_HSCROLL, SB_PAGELEFT);
    request(WM_HSCROLL, SB_PAGELEFT);
    // testBoardProc handles no focus message, so taking the focus scrolls nothing by itself.
    // Whatever brings the box into view afterwards comes from the size handler.
    SetFocus(box);
    for (const SIZE& size : c.sizes) {
      resizeClient(size.cx, size.cy);
      RECT client{};
      GetClientRect(board_, &client);
      RECT shown = rectIn(board_, box);
      RECT verdict = rectIn(board_, GetDlgItem(board_, 5001));
      SCOPED_TRACE("client " + std::to_string(size.cx) + " x " + std::to_string(size.cy));
      EXPECT_GE(shown.left, 0);
      EXPECT_GE(shown.top, 0);
      EXPECT_LE(verdict.right, client.right);
      EXPECT_LE(verdict.bottom, client.bottom);
      // The distance from the content's corner to the box must stay 1200 at any scroll position.
      // It would change if a resize moved some of the children and not others.
      EXPECT_EQ(shown.top - childOrigin(board_, corner_).y, 1200) << "the content moves with the bars";
    }
  }
}

// Calls the static colour handler directly with a device context in a known state, so a test can
// tell what the handler set from what it left alone.
class BoardColourTest : public BoardTest {
 protected:
  // Neither black nor white, the two colours the handler is expected to choose between, so finding
  // it afterwards shows that the text colour was not set.
  static constexpr COLORREF kUntouched = RGB(1, 2, 3);

  struct Drawn {
    HBRUSH brush;
    COLORREF text;
    int mode;
  };

  Drawn colour(HWND control) {
    HDC dc = GetDC(control);
    SetTextColor(dc, kUntouched);
    SetBkMode(dc, OPAQUE);
    HBRUSH brush = onBoardCtlColorStatic(board_, dc, control);
    // Colour and mode must be read before the context is released, as it may not keep its settings
    // afterwards.
    Drawn drawn{brush, GetTextColor(dc), GetBkMode(dc)};
    ReleaseDC(control, dc);
    return drawn;
  }

  // The tables name a brush by its Quiz field because the handles exist only once SetUp has run. A
  // null member pointer stands for no brush returned.
  HBRUSH brush(PlatformHandle Quiz::*field) { return field ? asBrush(quiz_.*field) : nullptr; }
};

// The ids just outside each range (5000 and 5007, 8000 and 8007) check both ends of it, which come
// from 3 x 2 = 6 answers. A verdict label is coloured by its text as well as its id: 5001 gets a
// brush for FAUX and none for a question mark. Verdicts get a transparent background but keep
// their text colour.
TEST_F(BoardColourTest, EachStaticRowGetsItsBrushTextColourAndMode) {
  // 3 questions of 2 answers: verdict labels 5001..5006, explanation labels up to 8006.
  const struct {
    int id;
    const char* text;
    PlatformHandle Quiz::*brush;  // nullptr: left to the defaults
    COLORREF textColour;
    int mode;
  } cases[] = {
      {153, "1.", &Quiz::backgroundBrush, RGB(0, 0, 0), TRANSPARENT},
      {156, "Titre", &Quiz::backgroundBrush, RGB(0, 0, 0), TRANSPARENT},
      {8001, "", &Quiz::backgroundBrush, RGB(0, 0, 0), TRANSPARENT},
      {8006, "", &Quiz::backgroundBrush, RGB(0, 0, 0), TRANSPARENT},
      {8000, "", nullptr, kUntouched, OPAQUE},
      {8007, "", nullptr, kUntouched, OPAQUE},
      {5001, "FAUX", &Quiz::wrongBrush, kUntouched, TRANSPARENT},
      {5006, "BRAVO", &Quiz::rightBrush, kUntouched, TRANSPARENT},
      {5001, "?", nullptr, kUntouched, OPAQUE},
      {5000, "BRAVO", nullptr, kUntouched, OPAQUE},
      {5007, "BRAVO", nullptr, kUntouched, OPAQUE},
      {3000, "Question", &Quiz::questionBrush, kUntouched, TRANSPARENT},
      {9901, "", nullptr, kUntouched, OPAQUE},
      {9900, "", nullptr, kUntouched, OPAQUE},
      {4001, "", nullptr, kUntouched, OPAQUE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " reading \"" << c.text << "\"");
    HWND control = makeStatic(c.id, c.text, 0, 0, 50, 20);
    Drawn drawn = colour(control);
    EXPECT_EQ(drawn.brush, brush(c.brush));
    EXPECT_EQ(drawn.text, c.textColour);
    EXPECT_EQ(drawn.mode, c.mode);
    DestroyWindow(control);
  }
  // Goes through the dialog and not straight to the handler, so it also checks that
  // testBoardProc's return value reaches the sender as the brush.
  EXPECT_EQ(reinterpret_cast<HBRUSH>(SendMessageA(board_, WM_CTLCOLORDLG, 0, reinterpret_cast<LPARAM>(board_))),
            asBrush(quiz_.backgroundBrush));
}

TEST_F(BoardColourTest, VerdictLabelBrushFollowsItsCurrentTextExactly) {
  // Three texts have brushes of their own, the question mark has none, and the other texts here
  // get the hint brush. The comparison is exact, so a different case or a trailing space is enough
  // to turn BRAVO into a hint. The literal with \xE9 is split because a hex escape would otherwise
  // swallow the following e as another digit.
  const struct {
    const char* text;
    PlatformHandle Quiz::*brush;
  } cases[] = {
      {"Trop court", &Quiz::hintBrush},
      {"BRAVO", &Quiz::rightBrush},
      {"Anagramme", &Quiz::anagramBrush},
      {"FAUX", &Quiz::wrongBrush},
      {"?", nullptr},
      {"Quasiment", &Quiz::hintBrush},
      {"Presque", &Quiz::hintBrush},
      {"Trop long", &Quiz::hintBrush},
      {"pas loin", &Quiz::hintBrush},
      {"y a de l'id\xE9"
       "e",
       &Quiz::hintBrush},
      {"bravo", &Quiz::hintBrush},
      {"BRAVO ", &Quiz::hintBrush},
      {"faux", &Quiz::hintBrush},
  };
  // One label serves all the rows, so a brush remembered from an earlier text would show up as a
  // failure.
  HWND label = makeStatic(5003, "?", 0, 0, 60, 20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetWindowTextA(label, c.text);
    EXPECT_EQ(colour(label).brush, brush(c.brush));
  }
}

TEST_F(BoardColourTest, LabelTextIsBlackOnALightBackgroundByRedAndGreenOnly) {
  // Red or green at 60 is enough for black text, while 59 in both gives white. Blue does not
  // count: 59, 59, 255 still gets white.
  const struct {
    uint8_t red, green, blue;
    COLORREF expected;
  } cases[] = {
      {90, 95, 150, RGB(0, 0, 0)},       {30, 40, 200, RGB(255, 255, 255)}, {59, 59, 59, RGB(255, 255, 255)},
      {59, 59, 255, RGB(255, 255, 255)}, {60, 0, 0, RGB(0, 0, 0)},          {0, 60, 0, RGB(0, 0, 0)},
      {0, 0, 0, RGB(255, 255, 255)},
  };
  HWND number = makeStatic(153, "1.", 0, 0, 20, 17);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.red) << "," << int(c.green) << "," << int(c.blue));
    // Only the three channel values change and the background brush stays the same, so the text
    // colour has to come from these fields.
    quiz_.backgroundRed = c.red;
    quiz_.backgroundGreen = c.green;
    quiz_.backgroundBlue = c.blue;
    EXPECT_EQ(colour(number).text, c.expected);
  }
}

}  // namespace
