// Answer boxes under the keyboard: subclassed Edit controls on a real board
// dialog. The judge and the sheet are replaced here by recorders (this file's
// definitions win over the library's at link time), so each test sees exactly
// which box was judged, when, and how often.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/answer_box.h"
#include "windows/check_answer.h"
#include "windows/answer_sheet.h"
#include "windows/control_ids.h"
#include "windows/player_state.h"
#include "win32_test_support.h"

namespace {

// One call to the replaced checkAnswer, with its arguments as they came.
struct Judged {
  Quiz* quiz;
  HWND board;
  int boxId;
};
// The records are globals because the replaced functions and the window procedures have no way to
// reach the fixture.
std::vector<Judged> judged;
std::vector<HWND> saved;
std::vector<WPARAM> boardScrolls;  // WM_VSCROLL wParams the board received
bool sentinelSeen = false;
constexpr UINT kSentinel = WM_APP + 1;

// Keeps the order of the calls and any repeats, so a box judged twice shows up as two ids.
std::vector<int> judgedIds() {
  std::vector<int> ids;
  for (const Judged& j : judged) ids.push_back(j.boxId);
  return ids;
}

// The board only has to note its scrolling. An lParam of zero is what a scroll message carries
// when it comes from no scroll bar control. FALSE leaves other messages to the dialog manager.
INT_PTR CALLBACK testBoardProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL) {
    EXPECT_EQ(lParam, 0);
    boardScrolls.push_back(wParam);
    return 0;
  }
  return FALSE;
}

// The sentinel goes to the owner and not to a box, so it never passes through the procedure under
// test.
LRESULT CALLBACK testOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kSentinel) {
    sentinelSeen = true;
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Stands between answerBoxProc and the Edit procedure to see what is passed on.
struct PassedOn {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // Kept so that a test can check that the sender of the message gets this same result back.
  LRESULT result;
};
std::vector<PassedOn> passedOn;
// Null as long as no spy is in place, which is how TearDown knows whether there is one to remove.
WNDPROC editProc = nullptr;

// The message is recorded after the Edit procedure has handled it, because the result is known
// only then.
LRESULT CALLBACK spyProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = CallWindowProcA(editProc, box, message, wParam, lParam);
  passedOn.push_back({message, wParam, lParam, result});
  return result;
}

}  // namespace

// Stands outside the unnamed namespace because it has to be the very function the library calls.
// It writes no verdict, so a label keeps the text a test gave it.
void checkAnswer(Quiz* quiz, HWND board, int boxId) { judged.push_back({quiz, board, boxId}); }
void saveAnswerSheet(HWND board) { saved.push_back(board); }

namespace {

// Two questions of two answers (Tokyo and Lyon, Nice and Metz): boxes
// 4001..4004, verdict labels 5001..5004.
class AnswerBoxTest : public ::testing::Test {
 protected:
  static constexpr int kBoxes = 4;

  void SetUp() override {
    // The defaults come first, then the counts that differ, then the items. With two answers per
    // question, Tokyo belongs to box 4001, Lyon to 4002, Nice to 4003 and Metz to 4004.
    setQuizDefaults(quiz_);
    quiz_.questionCount = 2;
    quiz_.answersPerQuestion = 2;
    ASSERT_TRUE(addQuizItem(quiz_, "Tokyo", "Lyon", ""));
    ASSERT_TRUE(addQuizItem(quiz_, "Nice", "Metz", ""));
    // Set before any box exists, since box procedures find the quiz through this global and the
    // focus change below already reaches them.
    theQuiz = &quiz_;

    owner_ = createOwnerWindow("AnswerBoxTestOwner", testOwnerProc, 600, 400);
    ASSERT_NE(owner_, nullptr);
    board_ = createTemplateDialog(kBoardTemplate, owner_, testBoardProc);
    ASSERT_NE(board_, nullptr);
    SetWindowPos(board_, nullptr, 0, 0, 500, 300, SWP_NOZORDER | SWP_SHOWWINDOW);
    // Counts from 1 so that k is at once the index, the box number and the last digit of the
    // control id. Element 0 of both arrays stays null.
    for (int k = 1; k <= kBoxes; ++k) {
      // For a child window the menu argument carries the control id, here 4001 to 4004.
      boxes_[k] = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10,
                                  25 * k, 100, 20, board_, reinterpret_cast<HMENU>(INT_PTR{4000 + k}),
                                  GetModuleHandleA(nullptr), nullptr);
      subclassAnswerBox(boxes_[k]);
      labels_[k] = CreateWindowExA(0, "Static", "?", WS_CHILD | WS_VISIBLE, 120, 25 * k, 60, 20, board_,
                                   reinterpret_cast<HMENU>(INT_PTR{5000 + k}), GetModuleHandleA(nullptr), nullptr);
    }
    // Box 1 has the focus when each test starts. The records are cleared afterwards, so that
    // nothing from the set-up counts as a test's result.
    SetFocus(boxes_[1]);
    pump();
    clearRecords();
  }

  void TearDown() override {
    // The Edit procedure goes back in place before editProc is cleared. The windows still receive
    // messages while they are destroyed, and the spy would then call through a null pointer.
    if (editProc) previousBoxProc = editProc;
    editProc = nullptr;
    // The board is owned by this window and the boxes are the board's children, so all go with it.
    // The quiz is detached and freed only afterwards, because a box losing the focus may still use
    // it.
    DestroyWindow(owner_);
    pump();
    theQuiz = nullptr;
    freeQuizItems(quiz_);
    clearRecords();
  }

  static void clearRecords() {
    judged.clear();
    saved.clear();
    boardScrolls.clear();
    passedOn.clear();
  }

  // All boxes pass messages on through the one previousBoxProc, so this puts the spy behind every
  // box at once. Call it once per test: a second call would store spyProc as its own next
  // procedure and it would call itself without end.
  void spyOnPassedMessages() {
    editProc = previousBoxProc;
    previousBoxProc = spyProc;
  }

  // The player's own loop: the board's dialog keyboard handling first.
  void pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // What the dialog handling takes, such as a Tab that moves the focus, must not be dispatched
      // again.
      if (IsDialogMessageA(board_, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  // Posts the keystrokes, then a sentinel, and runs the loop until it arrives.
  void type(HWND box, std::initializer_list<MSG> keys) {
    // The keys are posted, not sent, so that they go through the loop and its dialog handling as
    // real keystrokes do.
    for (const MSG& key : keys) PostMessageA(box, key.message, key.wParam, key.lParam);
    sentinelSeen = false;
    // Posted after the keys to the same thread, so its arrival means that they have been handled.
    PostMessageA(owner_, kSentinel, 0, 0);
    // Waits at most about a hundred short sleeps, so a lost sentinel fails the test instead of
    // hanging it.
    for (int i = 0; i < 100 && !sentinelSeen; ++i) {
      pump();
      if (!sentinelSeen) Sleep(1);
    }
    ASSERT_TRUE(sentinelSeen);
  }

  // The window is left null because type names the receiver. The 1 is the lParam, a repeat count
  // of one.
  static MSG press(UINT message, WPARAM key) { return MSG{nullptr, message, key, 1, 0, {}}; }

  Quiz quiz_{};
  HWND owner_ = nullptr;
  HWND board_ = nullptr;
  HWND boxes_[kBoxes + 1] = {};
  HWND labels_[kBoxes + 1] = {};
};

// Checks both ends of the chain: the box calls answerBoxProc, and previousBoxProc is something
// else that can still handle typing.
TEST_F(AnswerBoxTest, SubclassingPutsTheBoxProcedureInFrontOfTheEditProcedure) {
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(boxes_[2], GWLP_WNDPROC)), answerBoxProc);
  ASSERT_NE(previousBoxProc, nullptr);
  EXPECT_NE(previousBoxProc, answerBoxProc);

  // Handing a box over twice must not make the boxes call themselves.
  WNDPROC first = previousBoxProc;
  // If the second call stored the procedure it finds on the window, previousBoxProc would become
  // answerBoxProc itself.
  subclassAnswerBox(boxes_[2]);
  WNDPROC afterTwice = previousBoxProc;
  previousBoxProc = first;  // restored at once: a box calling itself takes the test process down
  EXPECT_EQ(afterTwice, first);
  // A typed character that reaches the text proves that the chain still ends in the Edit
  // procedure.
  SendMessageA(boxes_[2], WM_CHAR, 'a', 1);
  EXPECT_EQ(windowText(boxes_[2]), "a");
}

TEST_F(AnswerBoxTest, EachMessageIsConsumedOrPassedOnWithItsResult) {
  // Each row sends one message to box 3. Enter acts on its release, but Alt+Enter on its press,
  // which arrives as WM_SYSKEYDOWN. The matching other halves go to the Edit control, so one
  // keystroke judges once.
  const struct {
    const char* name;
    UINT message;
    WPARAM wParam;
    bool passed;
    int consumedResult;  // the result when not passed on
    std::vector<int> judged;
    std::vector<WPARAM> scrolls;
    size_t saves;
  } cases[] = {
      {"Enter character dropped", WM_CHAR, 13, false, 0, {}, {}, 0},
      {"Tab character dropped", WM_CHAR, 9, false, 0, {}, {}, 0},
      {"ordinary character typed", WM_CHAR, 'x', true, 0, {}, {}, 0},
      {"Enter released judges", WM_KEYUP, VK_RETURN, false, 1, {4003}, {}, 0},
      {"Alt+Enter pressed judges", WM_SYSKEYDOWN, VK_RETURN, false, 1, {4003}, {}, 0},
      {"Enter pressed is the edit's", WM_KEYDOWN, VK_RETURN, true, 0, {}, {}, 0},
      {"Alt+Enter released is the edit's", WM_SYSKEYUP, VK_RETURN, true, 0, {}, {}, 0},
      {"Page Up released", WM_KEYUP, VK_PRIOR, true, 0, {}, {SB_PAGEUP}, 0},
      {"Up released", WM_KEYUP, VK_UP, true, 0, {}, {SB_PAGEUP}, 0},
      {"Page Down released", WM_KEYUP, VK_NEXT, true, 0, {}, {SB_PAGEDOWN}, 0},
      {"Down released", WM_KEYUP, VK_DOWN, true, 0, {}, {SB_PAGEDOWN}, 0},
      {"Alt+Page Down pressed", WM_SYSKEYDOWN, VK_NEXT, true, 0, {}, {SB_PAGEDOWN}, 0},
      {"Page Down pressed is the edit's", WM_KEYDOWN, VK_NEXT, true, 0, {}, {}, 0},
      {"F2 released saves", WM_KEYUP, VK_F2, true, 0, {}, {}, 1},
      {"other key released", WM_KEYUP, 'A', true, 0, {}, {}, 0},
      {"focus lost judges", WM_KILLFOCUS, 0, true, 0, {4003}, {}, 0},
  };
  spyOnPassedMessages();
  HWND box = boxes_[3];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowTextA(box, "Lyon");
    // Puts the caret behind the four letters of "Lyon", so that the typed x gives "Lyonx" and not
    // a text with the x in front.
    SendMessageA(box, EM_SETSEL, 4, 4);
    // Setting the text and the caret also went through the spy, and those messages must not count.
    clearRecords();
    // Sent directly to the box, so the dialog's keyboard handling has no part in what is measured.
    LRESULT result = SendMessageA(box, c.message, c.wParam, 1);

    bool sawIt = false;
    for (const PassedOn& p : passedOn) {
      // The Edit control may receive other messages while it handles this one. Only the message of
      // the row is compared.
      if (p.message != c.message) continue;
      sawIt = true;
      EXPECT_EQ(p.wParam, c.wParam);
      EXPECT_EQ(p.lParam, 1);
      EXPECT_EQ(result, p.result) << "the Edit procedure's result comes back";
    }
    EXPECT_EQ(sawIt, c.passed);
    if (!c.passed) {
      EXPECT_EQ(result, c.consumedResult);
    }
    EXPECT_EQ(windowText(box), c.message == WM_CHAR && c.passed ? "Lyonx" : "Lyon");

    EXPECT_EQ(judgedIds(), c.judged);
    for (const Judged& j : judged) {
      EXPECT_EQ(j.quiz, &quiz_);
      EXPECT_EQ(j.board, board_);
    }
    EXPECT_EQ(boardScrolls, c.scrolls);
    // An ASSERT, because the line below reads the first element.
    ASSERT_EQ(saved.size(), c.saves);
    if (c.saves) {
      EXPECT_EQ(saved[0], board_);
    }
  }
}

TEST_F(AnswerBoxTest, GainingFocusSelectsTheWholeTextBeforeTheEditSeesIt) {
  SetWindowTextA(boxes_[2], "Marseille");
  // A caret in the middle leaves nothing selected, so a full selection at the end can only come
  // from gaining the focus.
  SendMessageA(boxes_[2], EM_SETSEL, 3, 3);
  spyOnPassedMessages();
  SetFocus(boxes_[2]);
  std::vector<UINT> order;
  // Only the two messages whose order matters are kept; the rest of the focus traffic would make
  // the comparison depend on the system.
  for (const PassedOn& p : passedOn)
    if (p.message == EM_SETSEL || p.message == WM_SETFOCUS) order.push_back(p.message);
  EXPECT_EQ(order, (std::vector<UINT>{EM_SETSEL, WM_SETFOCUS}));
  DWORD start = 0, end = 0;
  SendMessageA(boxes_[2], EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  // "Marseille" has nine letters, so a selection from 0 to 9 is the whole text.
  EXPECT_EQ(end, 9u);
}

TEST_F(AnswerBoxTest, EnterTypedJudgesOnceAndLeavesTextAndFocus) {
  SetWindowTextA(boxes_[1], "paris");
  // Of the three messages of one Enter, the press goes to the Edit control, the character is
  // dropped and the release judges.
  type(boxes_[1], {press(WM_KEYDOWN, VK_RETURN), press(WM_CHAR, 13), press(WM_KEYUP, VK_RETURN)});
  EXPECT_EQ(judgedIds(), std::vector<int>{4001});
  EXPECT_EQ(windowText(boxes_[1]), "paris");
  EXPECT_EQ(GetFocus(), boxes_[1]);
}

TEST_F(AnswerBoxTest, LeavingTheBoxByAnyFocusMoveJudgesIt) {
  const struct {
    const char* name;
    bool byTab;
    int target;  // box number, 0 for the owner window
  } cases[] = {
      {"Tab to the next box", true, 2},
      {"click on another box", false, 4},
      {"click on another window", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Coming back from the last case's target can judge that box too, so the records are cleared
    // only after the focus and the text are set.
    SetFocus(boxes_[1]);
    SetWindowTextA(boxes_[1], "Lille");
    clearRecords();
    // The dialog handling moves the focus on the Tab press. The character and the release are
    // still addressed to box 1, which must not insert a Tab.
    if (c.byTab) type(boxes_[1], {press(WM_KEYDOWN, VK_TAB), press(WM_CHAR, 9), press(WM_KEYUP, VK_TAB)});
    else SetFocus(c.target ? boxes_[c.target] : owner_);
    EXPECT_EQ(GetFocus(), c.target ? boxes_[c.target] : owner_);
    EXPECT_EQ(judgedIds(), std::vector<int>{4001});
    EXPECT_EQ(windowText(boxes_[1]), "Lille") << "no Tab character inserted";
  }
}

TEST_F(AnswerBoxTest, PageAndArrowKeysScrollTheBoardOncePerKeystroke) {
  // Three presses and three releases give three scrolls, because only the releases scroll. The
  // arrows move by a page, as Page Up and Page Down do.
  type(boxes_[2], {press(WM_KEYDOWN, VK_NEXT), press(WM_KEYUP, VK_NEXT), press(WM_KEYDOWN, VK_DOWN),
                   press(WM_KEYUP, VK_DOWN), press(WM_KEYDOWN, VK_UP), press(WM_KEYUP, VK_UP)});
  EXPECT_EQ(boardScrolls, (std::vector<WPARAM>{SB_PAGEDOWN, SB_PAGEDOWN, SB_PAGEUP}));
  EXPECT_TRUE(judged.empty());
}

TEST_F(AnswerBoxTest, F2SavesTheBoardAndKeepsFocusWithoutJudging) {
  SetFocus(boxes_[2]);
  // Moving the focus from box 1 to box 2 has just judged box 1. Without this the last check but
  // one would fail.
  clearRecords();
  type(boxes_[2], {press(WM_KEYDOWN, VK_F2), press(WM_KEYUP, VK_F2)});
  EXPECT_EQ(saved, std::vector<HWND>{board_});
  EXPECT_TRUE(judged.empty());
  EXPECT_EQ(GetFocus(), boxes_[2]);
}

// F1 finds where the text fits and loses nothing: it goes only into the
// unsolved boxes whose answer it is, each judged there, the focus never moving.
TEST_F(AnswerBoxTest, F1PutsTheTextOnlyWhereItIsRightAndKeepsEveryOtherBox) {
  // The arrays hold boxes 1 to 4 in order. In the first row box 1 holds "Nice", the answer of box
  // 3, so the near miss "Nic" there is replaced and 4003 is judged, while "Lyo" and "x" stay.
  const struct {
    const char* name;
    int from;  // the box where F1 is released
    const char* verdicts[kBoxes];
    const char* texts[kBoxes];
    const char* expectedTexts[kBoxes];
    std::vector<int> judged;
  } cases[] = {
      {"near misses elsewhere are kept, the right box takes it",
       1,
       {"?", "Presque", "Quasiment", "FAUX"},
       {"Nice", "Lyo", "Nic", "x"},
       {"Nice", "Lyo", "Nice", "x"},
       {4003}},
      {"a second answer goes to its own box only",
       2,
       {"?", "?", "Presque", "?"},
       {"", "Metz", "Nic", ""},
       {"", "Metz", "Nic", "Metz"},
       {4004}},
      {"right for its own box only",
       1,
       {"?", "FAUX", "FAUX", "FAUX"},
       {"Tokyo", "a", "b", "c"},
       {"Tokyo", "a", "b", "c"},
       {}},
      {"a solved box keeps its answer",
       4,
       {"BRAVO", "FAUX", "FAUX", "?"},
       {"Tokyo", "a", "b", "Tokyo"},
       {"Tokyo", "a", "b", "Tokyo"},
       {}},
      {"an empty box changes nothing",
       2,
       {"FAUX", "?", "Anagramme", "Presque"},
       {"abc", "", "ecin", "Met"},
       {"abc", "", "ecin", "Met"},
       {}},
      {"a label reading another case of BRAVO is unsolved",
       4,
       {"bravo", "BRAVO", "BRAVO", "?"},
       {"a", "Lyon", "Nice", "Tokyo"},
       {"Tokyo", "Lyon", "Nice", "Tokyo"},
       {4001}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k = 1; k <= kBoxes; ++k) {
      // The label decides whether a box is solved, so it is set without the judge. Only the exact
      // text "BRAVO" protects a box.
      SetWindowTextA(labels_[k], c.verdicts[k - 1]);
      SetWindowTextA(boxes_[k], c.texts[k - 1]);
    }
    SetFocus(boxes_[c.from]);
    // Drops the judging caused by the move to the starting box.
    clearRecords();
    type(boxes_[c.from], {press(WM_KEYDOWN, VK_F1), press(WM_KEYUP, VK_F1)});
    for (int k = 1; k <= kBoxes; ++k) {
      EXPECT_EQ(windowText(boxes_[k]), c.expectedTexts[k - 1]) << "box " << k;
      // The replaced judge writes no label, so a changed one would mean that F1 wrote a verdict
      // itself.
      EXPECT_EQ(windowText(labels_[k]), c.verdicts[k - 1]) << "label " << k << ": only the judge writes it";
    }
    EXPECT_EQ(judgedIds(), c.judged);
    EXPECT_EQ(GetFocus(), boxes_[c.from]);
  }
}

TEST_F(AnswerBoxTest, F1ReadsTheBoxCountFromTheQuiz) {
  // One answer per question now: box 4002 is question 2's first answer, Nice,
  // and box 4003 takes no part.
  quiz_.answersPerQuestion = 1;
  SetWindowTextA(boxes_[1], "Nice");
  // The release alone is enough, since F1 acts on it and not on the press.
  type(boxes_[1], {press(WM_KEYUP, VK_F1)});
  EXPECT_EQ(windowText(boxes_[2]), "Nice");
  EXPECT_EQ(windowText(boxes_[3]), "");
  EXPECT_EQ(judgedIds(), (std::vector<int>{4002}));
}

}  // namespace
