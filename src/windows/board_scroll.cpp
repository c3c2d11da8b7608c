// Board scrolling: the scroll bars follow the content extent, and every
// request moves all controls together with ScrollWindow. The colours of the
// board's statics are board_colors.cpp's.
#include "windows/board_scroll.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/box_rules.h"
#include "core/verdict.h"
#include "windows/board_controls.h"
#include "windows/board_pictures.h"
#include "windows/control_ids.h"
#include "windows/display_scale.h"
#include "windows/player_state.h"

namespace {

// In the design's pixels, scaled at use; a scroll position is one pixel.
constexpr int kScrollUnit = 1;            // pixels per scroll position
constexpr int kVerticalLine = 50;         // pixels per vertical line request
constexpr int kHorizontalLine = 1;        // pixels per horizontal line request
constexpr int kWheelNotch = WHEEL_DELTA;  // 120: one notch of a classic wheel
// A sideways notch moves as far as a vertical one: a horizontal line is a
// single pixel, far too little for a wheel.
constexpr int kSidewaysNotch = kVerticalLine;

// A content extent and a visible size give the bar's maximum and page. The
// page is the visible size less one, so the largest position is extent - visible.
// Clamped at 0 so an empty board or a board with no client area never hands the
// bar a negative range or page: it then shows disabled at position 0.
void setBar(HWND board, int bar, int extent, int visible) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  info.nMax = std::max(extent - 2, 0);
  info.nPage = static_cast<UINT>(std::max(visible - 1, 0));
  SetScrollInfo(board, bar, &info, TRUE);
}

SCROLLINFO readBar(HWND board, int bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
  GetScrollInfo(board, bar, &info);
  return info;
}

int verticalTarget(WORD code, const SCROLLINFO& bar) {
  switch (code) {
    case SB_LINEUP: return bar.nPos - scaled(kVerticalLine);
    case SB_LINEDOWN: return bar.nPos + scaled(kVerticalLine);
    case SB_PAGEUP: return bar.nPos - static_cast<int>(bar.nPage);
    case SB_PAGEDOWN: return bar.nPos + static_cast<int>(bar.nPage);
    case SB_THUMBTRACK: return bar.nTrackPos;
    case SB_TOP: return 0;
    case SB_BOTTOM: return bar.nMax;
    default: return bar.nPos;  // SB_THUMBPOSITION: the track already moved it; SB_ENDSCROLL
  }
}

// No jump to an edge horizontally: SB_LEFT and SB_RIGHT fall to the default.
int horizontalTarget(WORD code, const SCROLLINFO& bar) {
  switch (code) {
    case SB_LINELEFT: return bar.nPos - scaled(kHorizontalLine);
    case SB_LINERIGHT: return bar.nPos + scaled(kHorizontalLine);
    case SB_PAGELEFT: return bar.nPos - static_cast<int>(bar.nPage);
    case SB_PAGERIGHT: return bar.nPos + static_cast<int>(bar.nPage);
    case SB_THUMBTRACK: return bar.nTrackPos;
    default: return bar.nPos;
  }
}

// Sets the bar's position and returns how far the content must move: the bar
// itself keeps the position within its largest value, so read back what it took.
int moveBarTo(HWND board, int bar, int position) {
  SCROLLINFO info = readBar(board, bar);
  SetScrollPos(board, bar, std::clamp(position, info.nMin, std::max(info.nMin, info.nMax)), TRUE);
  return (info.nPos - GetScrollPos(board, bar)) * kScrollUnit;
}

int moveBar(HWND board, int bar, int (*target)(WORD, const SCROLLINFO&), WPARAM wParam) {
  return moveBarTo(board, bar, target(LOWORD(wParam), readBar(board, bar)));
}

// Adds a delta to the running sum and takes the whole notches out of it, with
// their sign; the remainder stays. A turn the other way starts the sum anew.
int wholeNotches(int& sum, int delta) {
  if ((sum < 0 && delta > 0) || (sum > 0 && delta < 0)) sum = 0;
  sum += delta;
  int notches = sum / kWheelNotch;
  sum -= notches * kWheelNotch;
  return notches;
}

// How far the content must scroll along one axis so that [low, high) shows in
// [0, visible): nothing when it does; when it is larger, its start shows.
int shortfall(int low, int high, int visible) {
  if (low < 0) return low;
  if (high > visible) return std::min(high - visible, low);
  return 0;
}

// Moves every control, then lets the pictures now far from view give their
// bitmaps back: a board pages through its pictures holding only those near.
void scrollContent(HWND board, int dx, int dy) {
  ScrollWindow(board, dx, dy, nullptr, nullptr);
  releaseFarPictures(board);
}

RECT unionOf(const RECT& a, const RECT& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

RECT rectInBoard(HWND board, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, board, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

void updateScrollRanges(HWND board) {
  RECT client{};
  GetClientRect(board, &client);
  int visibleWidth = (client.right - client.left) / kScrollUnit;
  int visibleHeight = (client.bottom - client.top) / kScrollUnit;
  // The content's far edges, laid out in the design's pixels.
  const int width = scaled(boardWidth), height = scaled(boardHeight);
  if (width <= visibleWidth) {
    SetScrollPos(board, SB_HORZ, 0, FALSE);
    visibleWidth = width;
  }
  if (height <= visibleHeight) {
    SetScrollPos(board, SB_VERT, 0, FALSE);
    visibleHeight = height;
  }
  setBar(board, SB_HORZ, width, visibleWidth);
  setBar(board, SB_VERT, height, visibleHeight);
}

void scrollBoardByWheel(HWND board, UINT message, WPARAM wParam, WheelSum& sum) {
  int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  if (message == WM_MOUSEHWHEEL) {
    // Positive is to the right.
    int notches = wholeNotches(sum.horizontal, delta);
    if (notches) {
      int moved = moveBarTo(board, SB_HORZ,
                            GetScrollPos(board, SB_HORZ) + notches * scaled(kSidewaysNotch) / kScrollUnit);
      scrollContent(board, moved, 0);
    }
    return;
  }
  // Positive is away from the user, up. Posted, so the scroll runs after the
  // wheel message is done; a burst of notches becomes as many line requests, in order.
  int notches = wholeNotches(sum.vertical, delta);
  for (int i = 0; i < notches; ++i) PostMessageA(board, WM_VSCROLL, SB_LINEUP, 0);
  for (int i = 0; i > notches; --i) PostMessageA(board, WM_VSCROLL, SB_LINEDOWN, 0);
}

void scrollControlIntoView(HWND board, HWND control) {
  if (!control || !IsWindowVisible(board)) return;
  RECT wanted = rectInBoard(board, control);
  RECT client{};
  GetClientRect(board, &client);
  int id = GetDlgCtrlID(control);
  if (theQuiz && id > kAnswerBoxBase && id <= kAnswerBoxBase + answerBoxCount(*theQuiz)) {
    if (HWND verdict = boardControl(board, id + kVerdictLabelOffset))
      wanted = unionOf(wanted, rectInBoard(board, verdict));
    // The question's number too, when all of it fits: a grid's stands beside
    // its cell; a text list's is a row's width away from its box.
    HWND number = numberLabel(board, placeOfBox(id, boxesPerQuestion(*theQuiz)).question + 1);
    RECT withNumber = number ? unionOf(wanted, rectInBoard(board, number)) : wanted;
    if (withNumber.right - withNumber.left <= client.right && withNumber.bottom - withNumber.top <= client.bottom)
      wanted = withNumber;
  }
  int dx = shortfall(wanted.left, wanted.right, client.right);
  int dy = shortfall(wanted.top, wanted.bottom, client.bottom);
  if (!dx && !dy) return;
  int movedX = dx ? moveBarTo(board, SB_HORZ, GetScrollPos(board, SB_HORZ) + dx / kScrollUnit) : 0;
  int movedY = dy ? moveBarTo(board, SB_VERT, GetScrollPos(board, SB_VERT) + dy / kScrollUnit) : 0;
  scrollContent(board, movedX, movedY);
}

void scrollFocusIntoView(HWND board) {
  HWND focus = GetFocus();
  if (focus && GetParent(focus) == board) scrollControlIntoView(board, focus);
}

void onBoardSize(HWND board) {
  int oldVertical = GetScrollPos(board, SB_VERT);
  int oldHorizontal = GetScrollPos(board, SB_HORZ);
  updateScrollRanges(board);
  int newVertical = GetScrollPos(board, SB_VERT);
  int newHorizontal = GetScrollPos(board, SB_HORZ);
  scrollContent(board, (oldHorizontal - newHorizontal) * kScrollUnit, (oldVertical - newVertical) * kScrollUnit);
  // A maximise and a restore, or a widening and back, would leave the board
  // wherever the new ranges put it: the box being typed in comes back.
  scrollFocusIntoView(board);
}

void scrollBoardToOrigin(HWND board) {
  const int x = GetScrollPos(board, SB_HORZ), y = GetScrollPos(board, SB_VERT);
  SetScrollPos(board, SB_HORZ, 0, FALSE);
  SetScrollPos(board, SB_VERT, 0, FALSE);
  ScrollWindow(board, x * kScrollUnit, y * kScrollUnit, nullptr, nullptr);
}

void onBoardVScroll(HWND board, WPARAM wParam) {
  scrollContent(board, 0, moveBar(board, SB_VERT, verticalTarget, wParam));
}

void onBoardHScroll(HWND board, WPARAM wParam) {
  scrollContent(board, moveBar(board, SB_HORZ, horizontalTarget, wParam), 0);
}
