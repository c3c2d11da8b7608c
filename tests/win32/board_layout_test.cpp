// The board's layout on real controls: every control's id, place and text in
// creation order, the styles and fonts by role, and the content extent.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "windows/media_host.h"

namespace {

// One row of an expected board. Rows are matched by position, because an id can repeat: the number
// labels share 153 and the question texts share 3000, so an id alone would not say which control
// is meant.
struct Expected {
  int id;
  Place place;
  std::string text;
};

// Compares the board's children (the media host aside) with the table, in order.
void expectControls(HWND board, const std::vector<Expected>& expected) {
  std::vector<HWND> children;
  // On a media board the host window is also a child of the board. Left in, it would take a place
  // in the list and shift the comparison of the controls after it.
  for (HWND c : boardChildren(board))
    if (GetDlgCtrlID(c) != kMediaHostId) children.push_back(c);
  // The sizes must agree before the loop, which uses one index for both lists. A fatal failure
  // here leaves the helper, so children[n] is not read past its end.
  ASSERT_EQ(children.size(), expected.size()) << "number of controls on the board";
  for (size_t n = 0; n < expected.size(); ++n) {
    SCOPED_TRACE("control " + std::to_string(n) + ", expected id " + std::to_string(expected[n].id));
    EXPECT_EQ(GetDlgCtrlID(children[n]), expected[n].id);
    EXPECT_EQ(placeOf(board, children[n]), expected[n].place);
    EXPECT_EQ(windowText(children[n]), expected[n].text);
  }
}

class BoardLayout : public BoardTest {};

// The size of a label's text in its own font (the system font when it has none).
SIZE textExtent(HWND label) {
  std::string text = windowText(label);
  HDC dc = GetDC(label);
  // A control that was never given a font answers null here, and it then draws with the system
  // font. The measurement has to follow the same rule, or the width would belong to other
  // characters than those on the screen.
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0));
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  SIZE extent{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  // The font belongs to the control or to the system, so it must not stay selected in the device
  // context when that is released.
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  return extent;
}

// Every question number shows whole in its label's own font (the system font:
// the labels get none), and no number label meets another control.
void expectNumbersWholeAndClear(HWND board, int questions) {
  std::vector<HWND> children = boardChildren(board);
  std::vector<RECT> places;
  // The rectangles are fetched once, index for index with children, because the loops below
  // compare each number label with the whole board.
  for (HWND c : children) places.push_back(rectIn(board, c));
  int numbers = 0;
  for (size_t n = 0; n < children.size(); ++n) {
    HWND label = children[n];
    if (GetDlgCtrlID(label) != kNumberLabelId) continue;
    ++numbers;
    std::string text = windowText(label);
    SIZE extent = textExtent(label);
    RECT client{};
    GetClientRect(label, &client);
    // A client rectangle starts at 0, so its right edge is the label's inner width. A text exactly
    // as wide as the label still passes.
    EXPECT_LE(extent.cx, client.right) << "\"" << text << "\" is cut";
    for (size_t m = 0; m < children.size(); ++m) {
      RECT common;
      // The right and bottom edges of a RECT lie outside it, so controls that merely touch do not
      // intersect. A verdict at x 306 with width 60 ends at 366, and a number label starting at
      // 366 is clear of it.
      if (m != n && IntersectRect(&common, &places[n], &places[m]))
        ADD_FAILURE() << "\"" << text << "\" at " << placeOf(board, label) << " meets control "
                      << GetDlgCtrlID(children[m]) << " at " << placeOf(board, children[m]);
    }
  }
  // Without this count, a board that lacks its number labels would pass, since the loop would have
  // found nothing to complain about.
  EXPECT_EQ(numbers, questions);
}

// Squared distance between two rectangles, 0 when they touch or meet.
long gapBetween(const RECT& a, const RECT& b) {
  // At most one of the two differences is positive, and the 0 covers rectangles that overlap on
  // this axis. The square root is not needed to rank distances: gaps of 5 across and 12 down give
  // 25 + 144 = 169.
  long dx = std::max({0L, static_cast<long>(b.left - a.right), static_cast<long>(a.left - b.right)});
  long dy = std::max({0L, static_cast<long>(b.top - a.bottom), static_cast<long>(a.top - b.bottom)});
  return dx * dx + dy * dy;
}

// Every question number reads as its own question's: its own cell (picture,
// buttons, answer boxes and verdicts) is nearer to its characters, set
// against the label's right edge, than any other question's.
void expectNumbersNearestTheirOwnCell(HWND board, int questions, int perQuestion) {
  // Keyed by control id, so the question texts, which share 3000, leave just the last one's
  // rectangle. That does no harm, because the lookup below asks for ids that differ from question
  // to question.
  std::map<int, RECT> places;
  std::vector<HWND> numbers;
  for (HWND c : boardChildren(board)) {
    int id = GetDlgCtrlID(c);
    if (id == kNumberLabelId) numbers.push_back(c);
    else places[id] = rectIn(board, c);
  }
  // Distance from a rectangle to the closest control of one question's cell. The list names
  // controls that some kinds of board lack, such as pictures or play buttons in a text list, and
  // those are skipped.
  auto nearest = [&](const RECT& at, int question) {
    std::vector<int> ids = {kPictureBase + question, kPlayButtonBase + question, kStopButtonBase + question};
    for (int j = 1; j <= perQuestion; ++j) {
      // Boxes and verdicts are numbered through the whole board, not from 1 in each question. With
      // two answers, question 2 gets (2 - 1) * 2 + 1 = 3 and then 4, which are boxes 4003 and
      // 4004.
      ids.push_back(kAnswerBoxBase + (question - 1) * perQuestion + j);
      ids.push_back(kVerdictLabelBase + (question - 1) * perQuestion + j);
    }
    // A question with no controls on the board stays at this distance. If that is the number's own
    // question, each other question counts as at least as near and is reported.
    long best = LONG_MAX;
    for (int id : ids) {
      auto found = places.find(id);
      if (found != places.end()) best = std::min(best, gapBetween(at, found->second));
    }
    return best;
  };
  ASSERT_EQ(static_cast<int>(numbers.size()), questions);
  for (HWND label : numbers) {
    // The conversion stops at the dot, so "12." gives 12. The question is read from what the label
    // shows, not from its place among the children.
    int question = std::atoi(windowText(label).c_str());
    RECT at = rectIn(board, label);
    SIZE extent = textExtent(label);
    // The text is set to the right, so the blank left part of the label is cut off before
    // measuring. A label from 6 to 45 with a text 20 wide is measured from 25, otherwise the blank
    // part could seem close to the cell on its left.
    at.left = at.right - extent.cx;
    at.bottom = at.top + extent.cy;
    long own = nearest(at, question);
    for (int other = 1; other <= questions; ++other) {
      // A tie fails too, because a number equally near two cells does not show which one it
      // belongs to.
      if (other != question && nearest(at, other) <= own)
        ADD_FAILURE() << "\"" << question << ".\" at " << placeOf(board, label) << " is as near question " << other
                      << "'s cell as its own";
    }
  }
}

TEST_F(BoardLayout, TextListOfThreeHasOneRowEvery25Pixels) {
  quiz.kind = QuizKind::TextList;
  quiz.questionCount = 3;
  addQuestion("Paris", "", "Capitale de la France ?");
  addQuestion("Rome", "", "Capitale de l'Italie ?");
  addQuestion("Berne", "", "Capitale de la Suisse ?");
  buildBoard();
  // Rows start at 5 and follow every 25 pixels: 5, 30, 55. The number label sits 2 pixels lower
  // than its row, and the answer and verdict ids rise with the question while 153 and 3000 repeat.
  expectControls(board, {
                            {153, {6, 7, 39, 17}, "1."},
                            {3000, {50, 5, 550, 20}, "Capitale de la France ?"},
                            {4001, {610, 5, 100, 20}, ""},
                            {5001, {720, 5, 100, 20}, "?"},
                            {153, {6, 32, 39, 17}, "2."},
                            {3000, {50, 30, 550, 20}, "Capitale de l'Italie ?"},
                            {4002, {610, 30, 100, 20}, ""},
                            {5002, {720, 30, 100, 20}, "?"},
                            {153, {6, 57, 39, 17}, "3."},
                            {3000, {50, 55, 550, 20}, "Capitale de la Suisse ?"},
                            {4003, {610, 55, 100, 20}, ""},
                            {5003, {720, 55, 100, 20}, "?"},
                        });
  EXPECT_EQ(boardWidth, 850);
  // The first row's top plus three rows: 5 + 3 * 25 = 80.
  EXPECT_EQ(boardHeight, 80);
}

TEST_F(BoardLayout, ControlsHaveTheirRoleStylesAndFonts) {
  quiz.kind = QuizKind::TextList;
  quiz.questionCount = 1;
  addQuestion("Paris", "", "Q");
  buildBoard();
  // Stock fonts are shared handles, so the test can compare the handle itself with what a control
  // returns.
  HFONT gui = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  ASSERT_NE(quiz.answerFont, nullptr) << "the layout creates the answer font";
  LOGFONTA answerFont{};
  GetObjectA(asFont(quiz.answerFont), sizeof answerFont, &answerFont);
  // A positive height is that of the character cell; a negative one would ask for the height of
  // the characters without internal leading.
  EXPECT_EQ(answerFont.lfHeight, 15);
  EXPECT_EQ(answerFont.lfWeight, FW_THIN);

  // The style lists bits that must be present, not the full style. A null font means that the
  // control was given none.
  struct Role {
    const char* name;
    HWND control;
    const char* className;
    DWORD style;
    HFONT font;
  } roles[] = {
      {"number label", childrenWithId(board, 153).at(0), "Static", WS_CHILD | WS_VISIBLE | SS_RIGHT, nullptr},
      {"question text", control(3000), "Static", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_RIGHT | SS_CENTERIMAGE, gui},
      // The edit control takes WS_BORDER off its style and draws the border itself.
      {"answer box", control(4001), "Edit", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL,
       asFont(quiz.answerFont)},
      {"verdict, one answer", control(5001), "Static", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_CENTER | SS_CENTERIMAGE,
       nullptr},
  };
  for (const Role& role : roles) {
    SCOPED_TRACE(role.name);
    ASSERT_NE(role.control, nullptr);
    char className[32] = "";
    GetClassNameA(role.control, className, sizeof className);
    EXPECT_STRCASEEQ(className, role.className);
    DWORD style = static_cast<DWORD>(GetWindowLongPtrA(role.control, GWL_STYLE));
    // Extra style bits are allowed, so this proves presence only. The type of a static control is
    // a number rather than a set of flags, which is why the question text gets a separate check
    // after the loop.
    EXPECT_EQ(style & role.style, role.style) << std::hex << "style " << style;
    // Apart from the bit masked out, the extended style must be empty, so a sunken edge such as
    // WS_EX_CLIENTEDGE would fail here.
    EXPECT_EQ(GetWindowLongPtrA(role.control, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY, 0);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(role.control, WM_GETFONT, 0, 0)), role.font);
  }
  // SS_RIGHT is 2 and SS_ICON is 3, so the bit test above would accept an icon control as
  // right-aligned. Masking out the whole type field tells them apart.
  EXPECT_EQ(GetWindowLongPtrA(control(3000), GWL_STYLE) & SS_TYPEMASK, SS_RIGHT)
      << "the question is set against its box";
}

TEST_F(BoardLayout, QuestionTextIsShownAsStoredWithoutFormatting) {
  quiz.kind = QuizKind::TextList;
  quiz.questionCount = 1;
  // The percent signs would be taken as conversions if the text were used as a format string.
  // Reading it back unchanged shows that it was not.
  addQuestion("x", "", "100 % des %s valent %d");
  buildBoard();
  EXPECT_EQ(text(3000), "100 % des %s valent %d");
}

TEST_F(BoardLayout, TextListWithTwoAnswersPutsTheSecondPairRightOfTheFirst) {
  quiz.kind = QuizKind::TextList;
  quiz.questionCount = 2;
  quiz.answersPerQuestion = 2;
  addQuestion("a", "b", "Q1");
  addQuestion("c", "d", "Q2");
  buildBoard();
  // The second pair is 220 to the right of the first, which is a box and a verdict of 100 each
  // with a gap of 10 after both: 610 becomes 830 and 720 becomes 940. The row height stays 25, and
  // question 2 starts at box 4003.
  expectControls(board, {
                            {153, {6, 7, 39, 17}, "1."},
                            {3000, {50, 5, 550, 20}, "Q1"},
                            {4001, {610, 5, 100, 20}, ""},
                            {5001, {720, 5, 100, 20}, "?"},
                            {4002, {830, 5, 100, 20}, ""},
                            {5002, {940, 5, 100, 20}, "?"},
                            {153, {6, 32, 39, 17}, "2."},
                            {3000, {50, 30, 550, 20}, "Q2"},
                            {4003, {610, 30, 100, 20}, ""},
                            {5003, {720, 30, 100, 20}, "?"},
                            {4004, {830, 30, 100, 20}, ""},
                            {5004, {940, 30, 100, 20}, "?"},
                        });
  EXPECT_EQ(boardWidth, 1130);
  EXPECT_EQ(boardHeight, 55);
  // With two answers the verdict gets the GUI font, whereas the single-answer verdict in the
  // styles test has no font of its own.
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(control(5002), WM_GETFONT, 0, 0)), GetStockObject(DEFAULT_GUI_FONT));
}

TEST_F(BoardLayout, TextListQuestionWithoutItemShowsAnEmptyText) {
  quiz.kind = QuizKind::TextList;
  quiz.questionCount = 2;  // a definition that failed to decode leaves no items
  buildBoard();
  // The texts share one id, and GetDlgItem would return just the first of them, so the second has
  // to be reached through the list.
  std::vector<HWND> texts = childrenWithId(board, 3000);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(windowText(texts[1]), "");
  EXPECT_EQ(text(5002), "?");
}

// Pictures 401..404 are 100 x 50, 300 x 200, 50 x 400 and 640 x 480: fitted
// to 260 x 260 they are 260 x 130, 260 x 173, 32 x 260 and 260 x 195.
TEST_F(BoardLayout, PictureQuizCentresEachPictureInItsRowHeight) {
  quiz.kind = QuizKind::Pictures;
  quiz.questionCount = 4;
  for (int i = 0; i < 4; ++i) addQuestion("x");
  // The tallest fitted picture sets the row's height, and the others are centred in it. Picture
  // 9901 is at 5 + (260 - 130) / 2 = 70, and the narrow 9903 is at 626 + (260 - 32) / 2 = 740.
  // Columns are 290 apart, three to a row.
  buildBoard();
  // Row 1: H = 260, T = 5 + 260 + 10. Row 2 starts at T + 60 = 335, H = 195.
  expectControls(board, {
                            {9901, {46, 70, 260, 130}, ""},
                            {153, {16, 277, 29, 17}, "1."},
                            {4001, {46, 275, 260, 20}, ""},
                            {5001, {46, 294, 260, 20}, "?"},
                            {9902, {336, 48, 260, 173}, ""},
                            {153, {306, 277, 29, 17}, "2."},
                            {4002, {336, 275, 260, 20}, ""},
                            {5002, {336, 294, 260, 20}, "?"},
                            {9903, {740, 5, 32, 260}, ""},
                            {153, {596, 277, 29, 17}, "3."},
                            {4003, {626, 275, 260, 20}, ""},
                            {5003, {626, 294, 260, 20}, "?"},
                            {9904, {46, 335, 260, 195}, ""},
                            {153, {16, 542, 29, 17}, "4."},
                            {4004, {46, 540, 260, 20}, ""},
                            {5004, {46, 559, 260, 20}, "?"},
                        });
  EXPECT_EQ(boardWidth, 910);
  // Row 2 puts its boxes at 335 + 195 + 10 = 540, and 60 more for the boxes and verdicts gives
  // 600.
  EXPECT_EQ(boardHeight, 600);
  for (int id = 9901; id <= 9904; ++id) {
    SCOPED_TRACE(id);
    HBITMAP shown = reinterpret_cast<HBITMAP>(SendMessageA(control(id), STM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP size{};
    // GetObject returns 0 for a null handle, so a control without its picture stops the test here,
    // before the sizes are compared. The bitmap must then match the control exactly, which shows
    // that it was scaled and not just clipped.
    ASSERT_EQ(GetObjectA(shown, sizeof size, &size), static_cast<int>(sizeof size)) << "picture shown";
    Place p = placeOf(board, control(id));
    EXPECT_EQ(size.bmWidth, p.width);
    EXPECT_EQ(size.bmHeight, p.height);
  }
  DWORD style = static_cast<DWORD>(GetWindowLongPtrA(control(9901), GWL_STYLE));
  DWORD pictureStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | SS_BITMAP | SS_CENTERIMAGE;
  EXPECT_EQ(style & pictureStyle, pictureStyle);
}

// 407 is 2000 x 10 (260 x 1 fitted), 408 holds no picture, 409 and 410 do not exist.
TEST_F(BoardLayout, MissingOrUndecodablePicturesLeaveAnEmptyFrameOfTheRowHeight) {
  quiz.kind = QuizKind::Pictures;
  // No items are added: the layout makes its cells from the question count alone. Ten questions
  // leave 9910 alone in the fourth row, with no neighbour to give it a height.
  quiz.questionCount = 10;
  buildBoard();
  // Rows start at 5, 335 (after H 260), 665 (after H 260) and 736 (after H 1).
  struct {
    int id;
    Place place;
  } frames[] = {
      {9907, {46, 665, 260, 1}},
      {9908, {336, 665, 260, 1}},
      {9909, {626, 665, 260, 1}},
      {9910, {46, 736, 260, 0}},
  };
  for (const auto& frame : frames) {
    SCOPED_TRACE(frame.id);
    ASSERT_NE(control(frame.id), nullptr);
    EXPECT_EQ(placeOf(board, control(frame.id)), frame.place);
  }
  EXPECT_EQ(SendMessageA(control(9908), STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
  EXPECT_EQ(SendMessageA(control(9910), STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
  // A row height of 0 still leaves the gap of 10 under the frame, so the box is at 736 + 0 + 10 =
  // 746. The board then ends at 746 + 60 = 806.
  EXPECT_EQ(placeOf(board, control(4010)), (Place{46, 746, 260, 20}));
  EXPECT_EQ(boardHeight, 806);
}

// The layout sizes every picture from its headers: nothing is decoded until
// a control's first paint. Picture 411's headers say 300 x 200 (260 x 173)
// but its scan names tables it lacks: at its paint it becomes the empty frame
// of its row's height, beside the frame of the missing 410.
TEST_F(BoardLayout, PicturesAreSizedBeforeTheirFirstPaintAndAFailedOneBecomesTheFrame) {
  quiz.kind = QuizKind::Pictures;
  quiz.questionCount = 11;
  // The controls exist and have their places, but no paint message has been sent to them, so the
  // checks up to paintControls see the layout's own work.
  buildBoard(false);
  for (int id : {9901, 9902, 9904, 9905, 9907, 9911})
    EXPECT_EQ(SendMessageA(control(id), STM_GETIMAGE, IMAGE_BITMAP, 0), 0) << id << " before its first paint";
  EXPECT_EQ(placeOf(board, control(9902)), (Place{336, 48, 260, 173}));
  // The fourth row takes its height of 173 from the headers of 411, the only picture there that
  // has a size.
  EXPECT_EQ(placeOf(board, control(9911)), (Place{336, 736, 260, 173}));
  paintControls();
  EXPECT_NE(SendMessageA(control(9902), STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
  EXPECT_EQ(SendMessageA(control(9911), STM_GETIMAGE, IMAGE_BITMAP, 0), 0) << "picture 411 does not decode";
  // The missing 410 is as tall as its row, now 173. With ten questions the same frame had height
  // 0, because 411 was not beside it.
  EXPECT_EQ(placeOf(board, control(9910)), (Place{46, 736, 260, 173}));
  EXPECT_EQ(placeOf(board, control(9911)), (Place{336, 736, 260, 173}));
  // The failed picture keeps its room, so the box below stays at 736 + 173 + 10 = 919 and nothing
  // moves under the player's hands.
  EXPECT_EQ(placeOf(board, control(4011)), (Place{336, 919, 260, 20}));
}

// For audio and video boards, which need the media host. The host is started before the board is
// built and freed before the common clean-up.
class MediaBoardLayout : public BoardLayout {
 protected:
  void buildMediaBoard() {
    initMediaHost();
    buildBoard();
    ASSERT_FALSE(mediaPlayerUnavailable()) << "the media player could not be created; no layout to check";
  }
  void TearDown() override {
    freeMediaHost(owner);  // destroys the owner window and the board with it
    // DestroyWindow must not be called on windows that are already gone. Once the owner no longer
    // exists, both handles are cleared and the base TearDown passes over them. If the owner
    // survived, they are kept and destroyed there.
    if (!IsWindow(owner)) owner = board = nullptr;
    BoardLayout::TearDown();
  }
};

TEST_F(MediaBoardLayout, AudioWithTwoAnswersLabelsEachRowAndStacksThePairs) {
  quiz.kind = QuizKind::Audio;
  quiz.questionCount = 4;
  quiz.answersPerQuestion = 2;
  copyText(quiz.columnLabel1, "Artiste");
  copyText(quiz.columnLabel2, "Titre");
  buildMediaBoard();
  // Cells are 290 apart and rows 60. The column labels open each row and reach from x 3 to 98, so
  // the row's first number goes below them at y 47, while the other numbers stay at y 7. Stacked
  // boxes are 19 apart but 20 high, so their borders share a pixel.
  expectControls(
      board, {
                 {156, {3, 7, 95, 20}, "Artiste"}, {156, {3, 27, 95, 20}, "Titre"}, {153, {76, 47, 29, 17}, "1."},
                 {6001, {106, 5, 20, 20}, ""},     {7001, {106, 25, 20, 19}, ""},   {4001, {126, 5, 181, 20}, ""},
                 {5001, {306, 5, 60, 20}, "?"},    {4002, {126, 24, 181, 20}, ""},  {5002, {306, 24, 60, 20}, "?"},
                 {153, {366, 7, 29, 17}, "2."},    {6002, {396, 5, 20, 20}, ""},    {7002, {396, 25, 20, 19}, ""},
                 {4003, {416, 5, 181, 20}, ""},    {5003, {596, 5, 60, 20}, "?"},   {4004, {416, 24, 181, 20}, ""},
                 {5004, {596, 24, 60, 20}, "?"},   {153, {656, 7, 29, 17}, "3."},   {6003, {686, 5, 20, 20}, ""},
                 {7003, {686, 25, 20, 19}, ""},    {4005, {706, 5, 181, 20}, ""},   {5005, {886, 5, 60, 20}, "?"},
                 {4006, {706, 24, 181, 20}, ""},   {5006, {886, 24, 60, 20}, "?"},  {156, {3, 67, 95, 20}, "Artiste"},
                 {156, {3, 87, 95, 20}, "Titre"},  {153, {76, 107, 29, 17}, "4."},  {6004, {106, 65, 20, 20}, ""},
                 {7004, {106, 85, 20, 19}, ""},    {4007, {126, 65, 181, 20}, ""},  {5007, {306, 65, 60, 20}, "?"},
                 {4008, {126, 84, 181, 20}, ""},   {5008, {306, 84, 60, 20}, "?"},
             });
  // The column of labels adds 60 to the 910 of a board without it. The height is two rows of 60
  // after the top 5.
  EXPECT_EQ(boardWidth, 970);
  EXPECT_EQ(boardHeight, 125);
  DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON | BS_ICON;
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(control(6001), GWL_STYLE)) & buttonStyle, buttonStyle);
  // Compared by handle, so the button must hold the very icon that playIcon returns, not a copy of
  // it.
  EXPECT_EQ(SendMessageA(control(6001), BM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(playIcon()));
  EXPECT_EQ(SendMessageA(control(7001), BM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(stopIcon()));
}

TEST_F(MediaBoardLayout, VideoLeaves210PixelsAboveTheButtonsAndMakesRoomForExplanations) {
  quiz.kind = QuizKind::Video;
  quiz.questionCount = 2;
  quiz.revealMode = RevealMode::Text;
  buildMediaBoard();
  // The buttons start at 5 + 210 = 215. The explanation begins at 261, below the verdict that ends
  // at 254, and is as wide as the whole cell, buttons included.
  expectControls(board, {
                            {153, {16, 217, 29, 17}, "1."},
                            {6001, {46, 215, 20, 20}, ""},
                            {7001, {46, 235, 20, 19}, ""},
                            {4001, {66, 215, 240, 20}, ""},
                            {5001, {66, 234, 240, 20}, "?"},
                            {8001, {46, 261, 260, 65}, ""},
                            {153, {306, 217, 29, 17}, "2."},
                            {6002, {336, 215, 20, 20}, ""},
                            {7002, {336, 235, 20, 19}, ""},
                            {4002, {356, 215, 240, 20}, ""},
                            {5002, {356, 234, 240, 20}, "?"},
                            {8002, {336, 261, 260, 65}, ""},
                        });
  EXPECT_EQ(boardWidth, 910);
  // With explanations a row takes 140 from the top of its boxes instead of 60, so the board ends
  // at 215 + 140 = 355.
  EXPECT_EQ(boardHeight, 355);
}

// The most crowded media cell: column labels, buttons, two boxes, an explanation.
TEST_F(MediaBoardLayout, AudioNumbersFrom100AreWholeAndMeetNoOtherControl) {
  quiz.kind = QuizKind::Audio;
  // At three questions to a row, numbers 100 to 120 fall in all three columns, including the
  // first, where the number stands under the column labels.
  quiz.questionCount = 120;
  quiz.answersPerQuestion = 2;
  quiz.revealMode = RevealMode::Text;
  copyText(quiz.columnLabel1, "Artiste");
  copyText(quiz.columnLabel2, "Titre");
  buildMediaBoard();
  expectNumbersWholeAndClear(board, 120);
}

TEST_F(BoardLayout, BoardsWithoutQuestionsOrWithAnUnknownKindHoldNoControls) {
  struct Case {
    const char* name;
    // A plain int, so that the table can also hold values that name no kind. It is cast when the
    // case is set up.
    int kind;
    int questions;
    int answers;
    int width;
  } cases[] = {
      {"no questions, one answer", 0, 0, 1, 20},
      {"no questions, two answers", 1, 0, 2, 80},
      {"unknown kind", 7, 3, 1, 20},
      {"negative kind", -1, 3, 2, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quiz.kind = static_cast<QuizKind>(c.kind);
    quiz.questionCount = c.questions;
    quiz.answersPerQuestion = c.answers;
    buildBoard();
    EXPECT_TRUE(boardChildren(board).empty());
    EXPECT_EQ(boardWidth, c.width);
    EXPECT_EQ(boardHeight, 0);
    // The next case builds a new board in the same owner. The handle is cleared as well, so
    // TearDown does not destroy the last board twice.
    destroyBoard();
  }
}

// Only the text-revealing modes get explanation labels and the taller rows;
// a stored mode outside 0..3 reveals nothing, so it gets neither.
TEST_F(BoardLayout, ExplanationLabelsAndTheirRoomOnlyForTextRevealModes) {
  struct Case {
    const char* name;
    int mode;
    bool explained;
  } cases[] = {
      {"None", 0, false},          {"Picture", 1, false},        {"Text", 2, true},
      {"TextAndPicture", 3, true}, {"out of range 4", 4, false}, {"out of range 255", 255, false},
      {"negative", -1, false},
  };
  quiz.kind = QuizKind::Pictures;
  quiz.questionCount = 1;  // picture 401: 260 x 130 fitted, so T = 5 + 130 + 10
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quiz.revealMode = static_cast<RevealMode>(c.mode);
    buildBoard();
    EXPECT_EQ(control(8001) != nullptr, c.explained);
    // The boxes start at 5 + 130 + 10 = 145. The board is 205 high without explanations and 285
    // with them.
    EXPECT_EQ(boardHeight, 145 + (c.explained ? 140 : 60));
    destroyBoard();
  }
}

TEST_F(BoardLayout, NumbersFrom100AreWholeMeetNoOtherControlAndReadAsTheirOwnQuestions) {
  // 255 is the largest count; 120 is enough to meet every neighbour of a number.
  struct Case {
    const char* name;
    QuizKind kind;
    // At 255 questions with two answers the last box is 4000 + 254 * 2 + 2 = 4510, still below the
    // first verdict id, 5001, so the lookups by id stay unambiguous.
    int questions;
    int answers;
    RevealMode reveal;
  } cases[] = {
      {"text list", QuizKind::TextList, 255, 1, RevealMode::None},
      {"text list, two answers", QuizKind::TextList, 120, 2, RevealMode::None},
      {"pictures, one answer", QuizKind::Pictures, 255, 1, RevealMode::Text},
      {"pictures, two answers", QuizKind::Pictures, 255, 2, RevealMode::None},
      {"pictures, two answers, explained", QuizKind::Pictures, 120, 2, RevealMode::TextAndPicture},
  };
  copyText(quiz.columnLabel1, "Colonne une");
  copyText(quiz.columnLabel2, "Colonne deux");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quiz.kind = c.kind;
    quiz.questionCount = c.questions;
    quiz.answersPerQuestion = c.answers;
    quiz.revealMode = c.reveal;
    buildBoard();
    expectNumbersWholeAndClear(board, c.questions);
    // Being clear of other controls is not enough: a number could stand free and still be closer
    // to the neighbouring cell, so both checks run on each board.
    expectNumbersNearestTheirOwnCell(board, c.questions, c.answers);
    destroyBoard();
  }
}

TEST_F(BoardLayout, AnswersPerQuestionOutOfRangeLaysOutOneBoxPerQuestion) {
  quiz.kind = QuizKind::Pictures;
  quiz.questionCount = 2;
  // Three is neither of the supported counts and is treated as one. Had it been taken as two or
  // more, question 2 would have brought a box 4003.
  quiz.answersPerQuestion = 3;
  buildBoard();
  EXPECT_NE(control(4002), nullptr);
  EXPECT_EQ(control(4003), nullptr);
  EXPECT_TRUE(childrenWithId(board, 156).empty()) << "no column labels with one box per question";
  // The cell starts at 46, as on a board with one answer. A column of labels would have moved it
  // 60 to the right and widened the board to 970.
  EXPECT_EQ(placeOf(board, control(4001)).x, 46);
  // The width is that of three columns even though two questions fill only two of them.
  EXPECT_EQ(boardWidth, 910);
}

}  // namespace
