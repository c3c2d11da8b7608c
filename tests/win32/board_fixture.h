// A real board for the board's tests: a quiz record the test fills, an owner
// window, a small header holding the score (32) and code (30) controls, and a
// fresh working directory so that no answer sheet is found by accident.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "message_recorder.h"
#include "core/quiz_extensions_write.h"
#include "windows/answer_sheet.h"
#include "windows/quiz_loader.h"
#include "windows/control_ids.h"
#include "windows/player_state.h"
#include "windows/quiz_board.h"
#include "win32_test_support.h"

// A control's place in board coordinates (the board is never scrolled here).
struct Place {
  int x, y, width, height;
  bool operator==(const Place& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};
inline std::ostream& operator<<(std::ostream& out, const Place& p) {
  return out << "(" << p.x << ", " << p.y << ", " << p.width << " x " << p.height << ")";
}

inline Place placeOf(HWND board, HWND control) {
  RECT r = rectIn(board, control);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Every child of the board in creation order.
inline std::vector<HWND> boardChildren(HWND board) {
  std::vector<HWND> children;
  for (HWND c = GetWindow(board, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  return children;
}

inline std::vector<HWND> childrenWithId(HWND board, int id) {
  std::vector<HWND> found;
  for (HWND c : boardChildren(board))
    if (GetDlgCtrlID(c) == id) found.push_back(c);
  return found;
}

// The player's form of ext, as the loader makes it: the block written, then parsed.
inline ExtensionBlock* extensionBlockOf(const QuizExtensions& ext) {
  const std::string bytes = writeQuizExtensions(ext);
  return parseExtensionBlock(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    enterFreshDirectory();
    // Each test's board is another run of one process.
    setSheetLockForTest(false);
    keepExistingSheet(false);
    initQuiz(quiz);
    quiz.questionCount = 0;
    theQuiz = &quiz;
    owner = createOwnerWindow(600, 400);
    ASSERT_NE(owner, nullptr);
    header = createTemplateDialog(kHeaderTemplate, owner, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; });
    ASSERT_NE(header, nullptr);
    CreateWindowExA(0, "Static", "", WS_CHILD, 10, 1, 80, 20, header,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kScoreLabelId)), nullptr, nullptr);
    CreateWindowExA(0, "Edit", "", WS_CHILD | ES_READONLY, 47, 29, 50, 16, header,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCodeEditId)), nullptr, nullptr);
    quiz.headerWindow = header;
  }

  void TearDown() override {
    // Neither the layout nor the judge nor the sheet ever shows a message.
    EXPECT_TRUE(recordedMessages().empty()) << recordedMessages().front().text;
    recordedMessages().clear();
    if (board) DestroyWindow(board);
    if (owner) DestroyWindow(owner);
    theQuiz = nullptr;
    freeQuiz(quiz);
    leaveFreshDirectory();
  }

  // A text-list question, or any question with its two answers.
  void addQuestion(const char* answer1, const char* answer2 = "", const char* text = "", const char* explanation = "") {
    ASSERT_TRUE(addQuizItem(quiz, answer1, answer2, text));
    copyText(quiz.lastItem->explanation, explanation);
  }

  // Painted: every control gets its first paint, as a shown board's controls
  // do once in view (the pictures get their bitmaps then).
  HWND buildBoard(bool painted = true) {
    board = createTemplateDialog(kBoardTemplate, owner, quizBoardProc);
    EXPECT_NE(board, nullptr);
    if (painted) paintControls();
    return board;
  }

  void paintControls() const {
    for (HWND c : boardChildren(board)) SendMessageA(c, WM_PAINT, 0, 0);
  }

  // A text list with no items, for tests that type or set the labels by hand.
  void buildTextList(int questions, int answers) {
    quiz.kind = QuizKind::TextList;
    quiz.questionCount = questions;
    quiz.answersPerQuestion = answers;
    buildBoard();
  }

  // For a table of cases that builds one board per case.
  void destroyBoard() {
    DestroyWindow(board);
    board = nullptr;
  }

  HWND control(int id) const { return GetDlgItem(board, id); }
  std::string text(int id) const { return windowText(control(id)); }
  void type(int id, const char* typed) const { SetDlgItemTextA(board, id, typed); }
  std::string score() const { return windowText(GetDlgItem(header, kScoreLabelId)); }
  std::string code() const { return windowText(GetDlgItem(header, kCodeEditId)); }

  // The names of the files in the working directory.
  static std::vector<std::string> filesHere() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("*", &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
  }

  Quiz quiz{};
  HWND owner = nullptr;
  HWND header = nullptr;
  HWND board = nullptr;

 private:
  void enterFreshDirectory() {
    GetCurrentDirectoryA(MAX_PATH, previousDirectory);
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static int counter = 0;
    snprintf(directory, sizeof directory, "%szembo-board-%lu-%d", base, GetCurrentProcessId(), ++counter);
    CreateDirectoryA(directory, nullptr);
    ASSERT_TRUE(SetCurrentDirectoryA(directory)) << directory;
    entered = true;
  }

  // TearDown runs even for a test skipped before SetUp: only the directory
  // entered here is ever emptied, never the one the test runs in.
  void leaveFreshDirectory() {
    if (!entered) return;
    entered = false;
    for (const std::string& name : filesHere()) DeleteFileA(name.c_str());
    SetCurrentDirectoryA(previousDirectory);
    RemoveDirectoryA(directory);
  }

  char previousDirectory[MAX_PATH] = "";
  char directory[MAX_PATH] = "";
  bool entered = false;
};
