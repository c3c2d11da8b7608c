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
#include "windows/display_scale.h"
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
    if (displayDpi() != kDesignDpi) moveToDpi(kDesignDpi);
    BoardTest::TearDown();
  }

  // As the main window does on WM_DPICHANGED, for the board alone.
  void moveToDpi(int dpi) {
    const int from = displayDpi();
    FontSwap swaps[kStockFontSwaps];
    changeDisplayDpi(dpi, swaps);
    if (board) rescaleBoard(board, from, swaps, kStockFontSwaps);
    dropOldFonts(swaps, kStockFontSwaps);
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

// The fixtures fitted into the box of 390 pixels of 144 DPI: stored at most
// 260 pixels, each is stretched up (or down) to it.
struct FittedAt144 {
  int question;
  SIZE size;
};
// clang-format off
constexpr FittedAt144 kFittedAt144[] = {
    {1, {390, 195}},  // 100 x 50
    {2, {390, 260}},  // 300 x 200
    {3, {48, 390}},   // 50 x 400, a GIF the layout decodes
    {4, {390, 292}},  // 640 x 480
    {5, {390, 390}},  // 260 x 260
    {6, {390, 390}},  // 1 x 1, a GIF
    {7, {390, 1}},    // 2000 x 10
};
// clang-format on

Place at144(const Place& p) {
  const int x = MulDiv(p.x, 144, 96), y = MulDiv(p.y, 144, 96);
  return {x, y, MulDiv(p.x + p.width, 144, 96) - x, MulDiv(p.y + p.height, 144, 96) - y};
}

void expectFittedAt144(const std::vector<Shown>& shown, const std::vector<Shown>& at96) {
  for (const FittedAt144& c : kFittedAt144) {
    SCOPED_TRACE("question " + std::to_string(c.question));
    const Shown& picture = shown[c.question - 1];
    EXPECT_EQ(picture.place, at144(at96[c.question - 1].place)) << "the 96-DPI box, its edges scaled";
    EXPECT_EQ(picture.pixels.size(), static_cast<size_t>(c.size.cx) * c.size.cy) << c.size.cx << " x " << c.size.cy;
  }
}

// Moved to a monitor of 144 DPI, every picture is decoded again for its box
// half as large again, and a reveal fits that box too. Back at 96 DPI the
// board shows the pixels it showed before.
TEST_F(BoardPictures, AtAnotherDpiEachPictureIsDecodedAgainForItsScaledBox) {
  buildSmallBoard();
  const std::vector<Shown> at96 = everyPicture();
  moveToDpi(144);
  paintControls();
  expectFittedAt144(everyPicture(), at96);
  judge(4001, "r\xE9ponse 1");
  EXPECT_EQ(bitmapSize(shownPicture(1)).cx, 390) << "reveal 200 x 100, fitted to 390 x 195";
  EXPECT_EQ(bitmapSize(shownPicture(1)).cy, 195);

  moveToDpi(96);
  paintControls();
  const std::vector<Shown> back = everyPicture();
  for (int q = 1; q <= kQuestions; ++q) {
    SCOPED_TRACE("question " + std::to_string(q));
    EXPECT_EQ(back[q - 1].place, at96[q - 1].place);
    if (q > 1) EXPECT_TRUE(back[q - 1].pixels == at96[q - 1].pixels) << "the same bitmap as before";
  }
}

// A board laid out at 144 DPI from the start places every picture as the
// 96-DPI layout scaled, its pictures fitted to the larger box; the ones
// decoded to learn their size (the GIFs) as well.
TEST_F(BoardPictures, LaidOutAtAnotherDpiEachPictureFitsItsScaledBox) {
  buildSmallBoard();
  const std::vector<Shown> at96 = everyPicture();
  destroyBoard();
  moveToDpi(144);
  buildBoard();
  expectFittedAt144(everyPicture(), at96);
}

}  // namespace
