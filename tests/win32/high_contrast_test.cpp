// High contrast on a running player (this executable's built-in quiz, a
// picture grid): while
// it is on, the board, the header and the version label paint with the
// system's colours; it is read again when the settings or the system colours
// change, and off, the quiz's own colours come back. A picture of the window
// with it on is kept under the build tree's artifacts.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "windows/check_answer.h"
#include "windows/control_ids.h"
#include "windows/main_window.h"
#include "windows/player_state.h"
#include "windows/test_seams.h"
#include "win32_test_support.h"

namespace {

bool on() { return true; }
bool off() { return false; }

struct Painted {
  HBRUSH brush;
  COLORREF text;
};

// What a static of parent is painted with, as its WM_CTLCOLORSTATIC answers.
Painted paintedWith(HWND parent, HWND control) {
  HDC dc = GetDC(control);
  SetTextColor(dc, CLR_INVALID);
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  Painted painted{brush, GetTextColor(dc)};
  ReleaseDC(control, dc);
  return painted;
}

// The main window's client area as drawn, children included.
HBITMAP windowPicture(HWND window, SIZE& size) {
  RECT client{};
  GetClientRect(window, &client);
  size = {client.right, client.bottom};
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // From the window's own surface: PrintWindow draws nothing under Wine's null display driver.
  HDC from = GetDC(window);
  HBITMAP picture = CreateCompatibleBitmap(from, size.cx, size.cy);
  HDC dc = CreateCompatibleDC(from);
  HGDIOBJ old = SelectObject(dc, picture);
  BitBlt(dc, 0, 0, size.cx, size.cy, from, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(window, from);
  return picture;
}

COLORREF pixelAt(HBITMAP picture, POINT at) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  COLORREF colour = GetPixel(dc, at.x, at.y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return colour;
}

// A 24-bit .bmp of picture in the folder ZEMBO_ARTIFACTS names, if it names one.
void keepPicture(HBITMAP picture, SIZE size, const char* name) {
  char folder[MAX_PATH];
  if (!GetEnvironmentVariableA("ZEMBO_ARTIFACTS", folder, MAX_PATH)) return;
  CreateDirectoryA(folder, nullptr);
  BITMAPINFOHEADER info{sizeof info, size.cx, size.cy, 1, 24, BI_RGB};
  const DWORD stride = (size.cx * 3 + 3) & ~3;
  std::string pixels(stride * size.cy, '\0');
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, picture, 0, size.cy, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof file + sizeof info + pixels.size()), 0, 0,
                        sizeof file + sizeof info};
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  bytes += pixels;
  writeFile((std::string(folder) + "\\" + name).c_str(), bytes);
}

class HighContrast : public ::testing::Test {
 protected:
  void SetUp() override {
    setHighContrastForTest(off);
    ASSERT_TRUE(startPlayer(GetModuleHandleA(nullptr)));
    SendMessageA(mainWindow, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
  }
  void TearDown() override {
    shutdownPlayer();
    UnregisterClassA("WindowsApp", GetModuleHandleA(nullptr));
    setHighContrastForTest(nullptr);
  }
  // The board's background, clear of every control: below the last row.
  POINT boardBackground() const {
    RECT board{};
    GetWindowRect(quizBoard, &board);
    POINT at{board.left + 4, board.bottom - 24};
    ScreenToClient(mainWindow, &at);
    return at;
  }
};

TEST_F(HighContrast, PaintsWithTheSystemColoursWhileOnAndTheQuizsOtherwise) {
  HWND numberLabel = GetDlgItem(quizBoard, kNumberLabelId);
  HWND explanation = GetDlgItem(quizBoard, kExplanationBase + 1);
  HWND verdict = GetDlgItem(quizBoard, kVerdictLabelBase + 1);
  HWND title = GetDlgItem(headerBar, kTitleLabelId);
  HWND link = GetDlgItem(headerBar, kLinkLabelId);
  HWND version = GetDlgItem(mainWindow, kVersionLabelId);
  for (HWND control : {numberLabel, explanation, verdict, title, link, version}) ASSERT_NE(control, nullptr);
  ASSERT_TRUE(theQuiz && theQuiz->questionCount > 0);
  const QuizItem* first = quizItemAt(*theQuiz, 0);
  ASSERT_NE(first, nullptr);
  SetDlgItemTextA(quizBoard, kAnswerBoxBase + 1, first->answer1);
  checkAnswer(theQuiz, quizBoard, kAnswerBoxBase + 1);
  ASSERT_EQ(windowText(verdict), "BRAVO");

  struct Case {
    const char* what;
    HWND parent, control;
    HBRUSH quizBrush;      // with high contrast off
    int background, text;  // with it on
  };
  const Case cases[] = {
      {"number label", quizBoard, numberLabel, asBrush(theQuiz->backgroundBrush), COLOR_WINDOW, COLOR_WINDOWTEXT},
      {"explanation", quizBoard, explanation, asBrush(theQuiz->backgroundBrush), COLOR_WINDOW, COLOR_WINDOWTEXT},
      {"BRAVO", quizBoard, verdict, asBrush(theQuiz->rightBrush), COLOR_WINDOW, COLOR_WINDOWTEXT},
      {"title", headerBar, title, nullptr, COLOR_BTNFACE, COLOR_BTNTEXT},
      {"link", headerBar, link, nullptr, COLOR_BTNFACE, COLOR_HOTLIGHT},
      {"version", mainWindow, version, nullptr, COLOR_BTNFACE, COLOR_BTNTEXT},
  };
  auto expectQuizColours = [&](const char* when) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + when);
      const Painted painted = paintedWith(c.parent, c.control);
      if (c.quizBrush) EXPECT_EQ(painted.brush, c.quizBrush);
      for (int system : {COLOR_WINDOW, COLOR_BTNFACE}) EXPECT_NE(painted.brush, GetSysColorBrush(system));
    }
    EXPECT_EQ(reinterpret_cast<HBRUSH>(SendMessageA(quizBoard, WM_CTLCOLORDLG, 0, 0)),
              asBrush(theQuiz->backgroundBrush))
        << when;
  };
  expectQuizColours("off");

  setHighContrastForTest(on);
  expectQuizColours("switched on, before Windows says the settings changed");

  SendMessageA(mainWindow, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", on");
    const Painted painted = paintedWith(c.parent, c.control);
    EXPECT_EQ(painted.brush, GetSysColorBrush(c.background));
    EXPECT_EQ(painted.text, GetSysColor(c.text));
  }
  EXPECT_EQ(reinterpret_cast<HBRUSH>(SendMessageA(quizBoard, WM_CTLCOLORDLG, 0, 0)), GetSysColorBrush(COLOR_WINDOW));
  EXPECT_EQ(reinterpret_cast<HBRUSH>(SendMessageA(headerBar, WM_CTLCOLORDLG, 0, 0)), GetSysColorBrush(COLOR_BTNFACE));

  SIZE size{};
  HBITMAP picture = windowPicture(mainWindow, size);
  keepPicture(picture, size, "high-contrast-board.bmp");
  EXPECT_EQ(pixelAt(picture, boardBackground()), GetSysColor(COLOR_WINDOW)) << "the board's background as drawn";
  DeleteObject(picture);

  setHighContrastForTest(off);
  SendMessageA(mainWindow, WM_SYSCOLORCHANGE, 0, 0);
  expectQuizColours("off again after a system colour change");
  picture = windowPicture(mainWindow, size);
  keepPicture(picture, size, "quiz-colours-board.bmp");
  EXPECT_EQ(pixelAt(picture, boardBackground()),
            RGB(theQuiz->backgroundRed, theQuiz->backgroundGreen, theQuiz->backgroundBlue));
  DeleteObject(picture);
}

}  // namespace
