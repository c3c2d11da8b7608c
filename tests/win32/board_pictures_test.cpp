// Pictures scrolled far out of view give their bitmaps back and get the same
// ones again at their next paint, on a real picture board with the fixtures
// of board.cmake: 401 .. 407 (403 and 406 are GIFs, decoded by the layout),
// reveal picture 10401 (blue) for question 1 only.
#include <cstdint>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "core/picture_header.h"
#include "windows/check_answer.h"
#include "windows/pictures.h"

namespace {

constexpr int kQuestions = 7;
// Rows of pictures start at 5, 335 and 665: a board 100 pixels high keeps
// only what lies within 200 pixels of its view.
constexpr int kBoardWidth = 620;
constexpr int kBoardHeight = 100;

struct Shown {
  Place place;
  std::vector<uint32_t> pixels;  // empty for no bitmap
};

class BoardPictures : public BoardTest {
 protected:
  void TearDown() override {
    setPictureBudgetForTest(kDecodedPixelBudget);
    BoardTest::TearDown();
  }

  void buildSmallBoard() {
    quiz.kind = QuizKind::Pictures;
    quiz.questionCount = kQuestions;
    quiz.revealMode = RevealMode::Picture;
    for (int q = 1; q <= kQuestions; ++q) addQuestion(("r\xE9ponse " + std::to_string(q)).c_str());
    buildBoard();
    for (int q = 1; q <= kQuestions; ++q) ASSERT_NE(shownPicture(q), nullptr) << "question " << q << " painted";
  }

  // The board shown (a hidden window does not scroll) and shrunk to a
  // strip: its size request scrolls, which releases.
  void shrink() {
    ShowWindow(owner, SW_SHOWNOACTIVATE);
    ShowWindow(board, SW_SHOWNOACTIVATE);
    MoveWindow(board, 0, 0, kBoardWidth, kBoardHeight, TRUE);
    RECT client{};
    GetClientRect(board, &client);
    ASSERT_GT(client.bottom, kBoardHeight / 2);
    ASSERT_LE(client.bottom, kBoardHeight);
  }

  void scroll(WORD code) const {
    SendMessageA(board, WM_VSCROLL, code, 0);
    MSG msg;  // whatever Windows paints by itself meanwhile
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }

  void judge(int boxId, const char* typed) {
    type(boxId, typed);
    checkAnswer(&quiz, board, boxId);
  }

  HBITMAP shownPicture(int question) const {
    return reinterpret_cast<HBITMAP>(SendMessageA(control(kPictureBase + question), STM_GETIMAGE, IMAGE_BITMAP, 0));
  }

  Shown shown(int question) const {
    Shown result{placeOf(board, control(kPictureBase + question)), {}};
    HBITMAP bitmap = shownPicture(question);
    if (!bitmap) return result;
    SIZE size = bitmapSize(bitmap);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB};
    result.pixels.resize(static_cast<size_t>(size.cx) * size.cy);
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, size.cy, result.pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return result;
  }

  std::vector<Shown> everyPicture() const {
    std::vector<Shown> all;
    for (int q = 1; q <= kQuestions; ++q) all.push_back(shown(q));
    return all;
  }

  void paint(int question) const { SendMessageA(control(kPictureBase + question), WM_PAINT, 0, 0); }
};

// Question 1 is solved in view and its answer then broken: the reveal is not
// undone, so the reveal is what comes back. With the budget of decoded pixels
// spent, every picture that comes back proves it was not charged twice.
TEST_F(BoardPictures, PicturesScrolledFarOutGiveTheirBitmapsBackAndGetTheSameAgain) {
  buildSmallBoard();
  judge(4001, "r\xE9ponse 1");
  judge(4001, "autre chose");
  EXPECT_EQ(text(5001), "FAUX");
  const std::vector<Shown> before = everyPicture();
  ASSERT_EQ(bitmapSize(shownPicture(1)).cx, 260);
  const uint32_t blue = 0x0000FF;
  EXPECT_EQ(before[0].pixels[before[0].pixels.size() / 2] & 0xFFFFFF, blue) << "question 1 shows its reveal";
  setPictureBudgetForTest(0);

  shrink();
  for (int q = 1; q <= 3; ++q) EXPECT_NE(shownPicture(q), nullptr) << "question " << q << " is in view";
  for (int q = 4; q <= kQuestions; ++q) EXPECT_EQ(shownPicture(q), nullptr) << "question " << q << " lies 335 down";

  scroll(SB_BOTTOM);
  for (int q = 1; q <= 3; ++q) EXPECT_EQ(shownPicture(q), nullptr) << "question " << q << " lies far above";
  for (int q = 4; q <= kQuestions; ++q) paint(q);
  for (int q = 4; q <= kQuestions; ++q) EXPECT_NE(shownPicture(q), nullptr) << "question " << q << " back in view";

  scroll(SB_TOP);
  for (int q = 1; q <= kQuestions; ++q) paint(q);
  const std::vector<Shown> after = everyPicture();
  for (int q = 1; q <= kQuestions; ++q) {
    SCOPED_TRACE("question " + std::to_string(q));
    EXPECT_EQ(after[q - 1].place, before[q - 1].place) << "the control keeps its place and size";
    EXPECT_TRUE(after[q - 1].pixels == before[q - 1].pixels) << "the same bitmap comes back";
  }
}

// Solved while its control waits out of view, the question gets its reveal
// at its next paint; an unsolved one its own picture.
TEST_F(BoardPictures, AQuestionSolvedOutOfViewShowsItsRevealWhenBack) {
  buildSmallBoard();
  const Shown ownPicture = shown(1);
  shrink();
  scroll(SB_BOTTOM);
  ASSERT_EQ(shownPicture(1), nullptr);
  judge(4001, "r\xE9ponse 1");
  judge(4002, "r\xE9ponse 2");
  EXPECT_EQ(shownPicture(1), nullptr) << "nothing is decoded out of view";
  scroll(SB_TOP);
  paint(1);
  paint(2);
  const Shown revealed = shown(1);
  ASSERT_FALSE(revealed.pixels.empty());
  EXPECT_EQ(revealed.pixels[revealed.pixels.size() / 2] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(bitmapSize(shownPicture(1)).cy, 130) << "200 x 100 fitted";
  EXPECT_EQ(revealed.place, ownPicture.place);
  EXPECT_FALSE(shown(2).pixels.empty()) << "no reveal picture 10402: the question's own comes back";
}

}  // namespace
