// Judging answer boxes on a real board: the verdict label, the rewrite with
// the stored answer and the caret after it, the reveals of each mode, and
// boxes without a question.
#include <string>

#include "board_fixture.h"
#include "windows/answer_box.h"
#include "windows/check_answer.h"
#include "windows/answer_sheet.h"

namespace {

// A box typed into and judged: the label's verdict, then what the box shows.
struct JudgeCase {
  int box;
  const char* typed;
  const char* verdict;
  const char* boxAfter;
};

class CheckAnswer : public BoardTest {
 protected:
  void judge(int boxId, const char* typed) {
    type(boxId, typed);
    checkAnswer(&quiz, board, boxId);
  }
  // Each case in turn; a box left as judged is judged the same again.
  template <size_t N>
  void expectCases(const JudgeCase (&cases)[N]) {
    for (const JudgeCase& c : cases) {
      SCOPED_TRACE(std::string("box ") + std::to_string(c.box) + " typed '" + c.typed + "'");
      judge(c.box, c.typed);
      EXPECT_EQ(text(c.box + 1000), c.verdict);
      EXPECT_EQ(text(c.box), c.boxAfter);
      checkAnswer(&quiz, board, c.box);
      EXPECT_EQ(text(c.box + 1000), c.verdict) << "judged again as it now reads";
    }
  }
  HBITMAP shownPicture(int id) const {
    return reinterpret_cast<HBITMAP>(SendMessageA(control(id), STM_GETIMAGE, IMAGE_BITMAP, 0));
  }
  // The colour in the middle of the picture control id shows.
  COLORREF shownColour(int id) const {
    HBITMAP shown = shownPicture(id);
    if (!shown) return CLR_INVALID;
    SIZE size = bitmapSize(shown);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, shown);
    COLORREF colour = GetPixel(dc, size.cx / 2, size.cy / 2);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
  }
  // Red as a JPEG keeps it.
  static bool isRed(COLORREF c) { return GetRValue(c) > 240 && GetGValue(c) < 16 && GetBValue(c) < 16; }
  static void writeSheet(const std::string& lines) {
    char name[260];
    answerSheetName(name);
    writeFile(name, lines);
  }
};

// Questions 1 and 3 solved by the sheet: 1 shows its reveal picture (blue)
// at its first paint, 3 its own picture as its reveal is missing; 2 is not
// solved and shows its own (red). The BMP and the JPEG are not decoded
// before that paint (the GIF is, for its frame may not be its screen).
TEST_F(CheckAnswer, QuestionsSolvedAtStartShowTheirRevealAtTheFirstPaint) {
  quiz.kind = QuizKind::Pictures;
  quiz.questionCount = 3;
  quiz.revealMode = RevealMode::Picture;
  addQuestion("Paris");
  addQuestion("Rome");
  addQuestion("Berne");
  writeSheet("Paris\r\n\r\nBerne\r\n");
  buildBoard(false);
  EXPECT_EQ(text(5001), "BRAVO");
  for (int id : {9901, 9902}) EXPECT_EQ(shownPicture(id), nullptr) << id << " before its first paint";
  paintControls();
  EXPECT_EQ(shownColour(9901), RGB(0, 0, 255));
  EXPECT_TRUE(isRed(shownColour(9902))) << std::hex << shownColour(9902);
  EXPECT_TRUE(isRed(shownColour(9903))) << "no reveal picture 10403: the question's own stays";
  EXPECT_EQ(bitmapSize(shownPicture(9901)).cx, 260);
  EXPECT_EQ(bitmapSize(shownPicture(9901)).cy, 130);
}

// Solved after its first paint, the question's picture makes way for the
// reveal at once; solved before it, the reveal waits for that paint.
TEST_F(CheckAnswer, ARevealOnAPaintedOrAWaitingControl) {
  for (bool painted : {true, false}) {
    SCOPED_TRACE(painted ? "painted" : "not painted yet");
    freeQuizItems(quiz);
    quiz.kind = QuizKind::Pictures;
    quiz.questionCount = 1;
    quiz.revealMode = RevealMode::Picture;
    addQuestion("Paris");
    buildBoard(painted);
    judge(4001, "Paris");
    EXPECT_EQ(shownPicture(9901) != nullptr, painted);
    paintControls();
    EXPECT_EQ(shownColour(9901), RGB(0, 0, 255));
    destroyBoard();
  }
}

TEST_F(CheckAnswer, OneAnswerVerdictGoesToTheLabelAndAMatchRewritesTheBox) {
  quiz.kind = QuizKind::TextList;
  quiz.questionCount = 2;
  addQuestion("Paris");
  addQuestion("Rome");
  buildBoard();
  const JudgeCase cases[] = {
      {4001, "  paris ", "BRAVO", "Paris"}, {4001, "   ", "?", "   "},        {4001, "PARI", "Quasiment", "PARI"},
      {4002, "rome", "BRAVO", "Rome"},      {4002, "Paris", "FAUX", "Paris"},
  };
  expectCases(cases);
}

// Variants and accents ignored: a BRAVO rewrites the box with the form it
// matched as stored, so that the sheet keeps it and it is right again.
TEST_F(CheckAnswer, VariantsAndIgnoredAccentsRewriteTheBoxWithTheFormMatched) {
  quiz.kind = QuizKind::Pictures;
  quiz.questionCount = 2;
  quiz.answersPerQuestion = 2;
  quiz.revealMode = RevealMode::Text;
  addQuestion("vingt et un", "Ath\xE8nes", "", "Bien vu");
  addQuestion("Rome", "Italie");
  QuizExtensions ext;
  ext.ignoreAccents = true;
  ext.variants.resize(4);
  ext.variants[0] = {"21", "vingt-et-un"};
  ext.variants[3] = {"Italia"};
  quiz.extensions = extensionBlockOf(ext);
  ASSERT_NE(quiz.extensions, nullptr);
  buildBoard();
  const JudgeCase cases[] = {
      {4001, " 21 ", "BRAVO", "21"},
      {4001, "VINGT-ET-UN", "BRAVO", "vingt-et-un"},
      {4001, "vingt-et-une", "Quasiment", "vingt-et-une"},
      {4001, "2l", "Quasiment", "2l"},
      {4002, "athenes", "BRAVO", "Ath\xE8nes"},
      {4002, "ATH\xC9NES", "BRAVO", "Ath\xE8nes"},
      {4004, "italia", "BRAVO", "Italia"},
      {4004, "Itala", "Quasiment", "Itala"},
      {4003, "r\xF4me", "BRAVO", "Rome"},
  };
  expectCases(cases);
  judge(4001, "21");
  judge(4002, "athenes");
  EXPECT_EQ(text(8001), "Bien vu") << "a question solved through a variant and accents is revealed";
}

TEST_F(CheckAnswer, TwoAnswersMapOddBoxesToTheFirstAnswerAndEvenToTheSecond) {
  quiz.kind = QuizKind::Pictures;
  quiz.questionCount = 2;
  quiz.answersPerQuestion = 2;
  addQuestion("Paris", "France");
  addQuestion("Rome", "Italie");
  buildBoard();
  judge(4003, "Italie");
  EXPECT_EQ(text(5003), "FAUX");
  judge(4004, "italie");
  EXPECT_EQ(text(5004), "BRAVO");
  EXPECT_EQ(text(4004), "Italie");
  judge(4003, "rome");
  EXPECT_EQ(text(5003), "BRAVO");
  EXPECT_EQ(text(5001), "?") << "the first question's labels are not touched";
}

// Picture 401 is 100 x 50 (shown 260 x 130); reveal picture 10401 is 200 x 100.
TEST_F(CheckAnswer, EachRevealModeShowsItsTextAndOrPictureOnceSolved) {
  struct {
    int mode;
    const char* explanation;  // labels exist only for the modes 2 and 3
    bool picture;
  } cases[] = {{0, "<no control>", false},
               {1, "<no control>", true},
               {2, "Ville lumi\xE8re", false},
               {3, "Ville lumi\xE8re", true},
               {9, "<no control>", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("reveal mode " + std::to_string(c.mode));
    freeQuizItems(quiz);
    quiz.kind = QuizKind::Pictures;
    quiz.questionCount = 1;
    quiz.revealMode = static_cast<RevealMode>(c.mode);
    addQuestion("Paris", "", "", "Ville lumi\xE8re");
    buildBoard();
    HBITMAP before = shownPicture(9901);
    ASSERT_NE(before, nullptr);
    judge(4001, "Paris");
    EXPECT_EQ(text(5001), "BRAVO");
    EXPECT_EQ(text(8001), c.explanation);
    HBITMAP after = shownPicture(9901);
    EXPECT_EQ(after != before, c.picture);
    if (c.picture) {
      SIZE revealed = bitmapSize(after);
      EXPECT_EQ(revealed.cx, 260);
      EXPECT_EQ(revealed.cy, 130);
      EXPECT_EQ(GetObjectType(before), 0u) << "the replaced bitmap is deleted";
    }
    destroyBoard();
  }
}

TEST_F(CheckAnswer, TwoAnswersRevealOnlyWhenBothMatchAndAWrongAnswerHidesTheTextOnly) {
  quiz.kind = QuizKind::Pictures;
  quiz.questionCount = 1;
  quiz.answersPerQuestion = 2;
  quiz.revealMode = RevealMode::TextAndPicture;
  addQuestion("Paris", "France", "", "Capitale");
  buildBoard();
  HBITMAP question = shownPicture(9901);

  judge(4001, "paris");
  EXPECT_EQ(text(5001), "BRAVO");
  EXPECT_EQ(text(8001), "") << "second answer still missing";
  EXPECT_EQ(shownPicture(9901), question);

  judge(4002, "france");
  EXPECT_EQ(text(8001), "Capitale");
  HBITMAP revealed = shownPicture(9901);
  EXPECT_NE(revealed, question);

  judge(4001, "Lyon");
  EXPECT_EQ(text(5001), "FAUX");
  EXPECT_EQ(text(8001), "");
  EXPECT_EQ(shownPicture(9901), revealed) << "a reveal picture stays";
}

// A missing box reads as empty text, which an empty second answer would
// otherwise take for a match.
TEST_F(CheckAnswer, AMissingSecondBoxNeverCountsForTheReveal) {
  quiz.kind = QuizKind::Pictures;
  quiz.questionCount = 1;
  quiz.answersPerQuestion = 2;
  quiz.revealMode = RevealMode::Text;
  addQuestion("Paris", "", "", "Capitale");
  buildBoard();
  ASSERT_TRUE(DestroyWindow(control(4002)));
  judge(4001, "Paris");
  EXPECT_EQ(text(5001), "BRAVO");
  EXPECT_EQ(text(8001), "") << "revealed with only one of two boxes present";
}

// The reveal counts the boxes that the judge itself finds right: blanks and
// capitals typed around or in a right answer reveal at its first "BRAVO".
TEST_F(CheckAnswer, AMatchTypedWithBlanksOrAccentedCapitalsRevealsAtItsFirstJudgement) {
  struct {
    const char* answer1;
    const char* answer2;
    const char* typed1;
    const char* typed2;
  } cases[] = {
      {"Paris", nullptr, " Paris ", nullptr},
      {"Paris", nullptr, "paris  ", nullptr},
      {"\xE9t\xE9", nullptr, "  \xC9T\xC9", nullptr},  // ÉTÉ for été
      {"Herg\xE9", "Tintin", "HERG\xC9 ", " tintin"},  // both boxes with blanks
      {"\x9C"
       "uf",
       "\xE0 la coque",
       "\x8C"
       "UF",
       "\xC0 LA COQUE  "},  // ŒUF, À
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("typed '") + c.typed1 + "'");
    freeQuizItems(quiz);
    quiz.kind = QuizKind::Pictures;
    quiz.questionCount = 1;
    quiz.answersPerQuestion = c.answer2 ? 2 : 1;
    quiz.revealMode = RevealMode::Text;
    addQuestion(c.answer1, c.answer2 ? c.answer2 : "", "", "Capitale");
    buildBoard();
    if (c.typed2) {
      judge(4002, c.typed2);
      EXPECT_EQ(text(5002), "BRAVO");
      EXPECT_EQ(text(8001), "") << "revealed with the first answer still missing";
    }
    judge(4001, c.typed1);
    EXPECT_EQ(text(5001), "BRAVO");
    EXPECT_EQ(text(4001), c.answer1);
    EXPECT_EQ(text(8001), "Capitale") << "the reveal waited for a second judgement";
    destroyBoard();
  }
}

// Blanks around a stored answer are set aside for judging only: the box gets
// the answer back exactly as stored, and the question is revealed.
TEST_F(CheckAnswer, AnExpectedAnswerWithBlanksAroundItMatchesAndIsWrittenBackAsStored) {
  quiz.kind = QuizKind::Pictures;
  quiz.questionCount = 2;
  quiz.revealMode = RevealMode::Text;
  addQuestion("Lima ", "", "", "Capitale");
  addQuestion(" Quito", "", "", "Capitale aussi");
  buildBoard();
  judge(4001, "lima");
  EXPECT_EQ(text(5001), "BRAVO");
  EXPECT_EQ(text(4001), "Lima ");
  EXPECT_EQ(text(8001), "Capitale");
  judge(4002, "QUITO ");
  EXPECT_EQ(text(5002), "BRAVO");
  EXPECT_EQ(text(4002), " Quito");
  EXPECT_EQ(text(8002), "Capitale aussi");
  checkAnswer(&quiz, board, 4002);  // the rewritten box stays right
  EXPECT_EQ(text(5002), "BRAVO");
  EXPECT_EQ(score(), " 2 / 2");
}

// After the rewrite the caret sits after the stored answer, so that a key
// typed next goes at its end (not "xParis").
TEST_F(CheckAnswer, ARewriteLeavesTheCaretAtTheEndOfTheStoredAnswer) {
  quiz.kind = QuizKind::TextList;
  quiz.questionCount = 2;
  addQuestion("Paris");
  addQuestion("Lima ");
  buildBoard();
  struct {
    int box;
    const char* typed;
    DWORD end;
    const char* afterKey;
  } cases[] = {{4001, " paris", 5, "Parisx"}, {4002, "LIMA", 5, "Lima x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SetFocus(control(c.box));
    type(c.box, c.typed);
    checkAnswer(&quiz, board, c.box);
    ASSERT_EQ(text(c.box + 1000), "BRAVO");
    DWORD start = 0, end = 0;
    SendMessageA(control(c.box), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, c.end);
    EXPECT_EQ(end, c.end);
    SendMessageA(control(c.box), WM_CHAR, 'x', 0);
    EXPECT_EQ(text(c.box), c.afterKey);
  }
}

TEST_F(CheckAnswer, QuestionWithoutItemIsNeverSolved) {
  quiz.kind = QuizKind::Pictures;
  quiz.questionCount = 2;
  quiz.revealMode = RevealMode::Text;
  buildBoard();  // no items at all
  struct {
    const char* typed;
    const char* verdict;
  } cases[] = {{"", "?"}, {"  ", "?"}, {"x", "FAUX"}, {"anything", "FAUX"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    judge(4002, c.typed);
    EXPECT_EQ(text(5002), c.verdict);
    EXPECT_EQ(text(4002), c.typed);
    EXPECT_EQ(text(8002), "");
  }
  EXPECT_EQ(score(), " 0 / 2");
}

TEST_F(CheckAnswer, ShortListMakesLaterQuestionsUseTheLastItem) {
  quiz.kind = QuizKind::TextList;
  quiz.questionCount = 3;
  addQuestion("un");
  addQuestion("deux");
  buildBoard();
  judge(4003, "deux");
  EXPECT_EQ(text(5003), "BRAVO");
}

TEST_F(CheckAnswer, AnswersPerQuestionOutOfRangeJudgesOneBoxPerQuestion) {
  quiz.kind = QuizKind::TextList;
  quiz.questionCount = 2;
  quiz.answersPerQuestion = 0;
  addQuestion("un", "x");
  addQuestion("deux", "y");
  buildBoard();
  judge(4002, "deux");
  EXPECT_EQ(text(5002), "BRAVO");
  EXPECT_EQ(score(), " 1 / 2");
}

// F1 on a real board: the text judged right in the box it fits, with its
// rewrite and the score; the pupil's near misses elsewhere stay as they were.
TEST_F(CheckAnswer, F1JudgesTheTextOnlyInTheBoxesItIsRightFor) {
  quiz.kind = QuizKind::TextList;
  quiz.questionCount = 3;
  addQuestion("Paris");
  addQuestion("Rome");
  addQuestion("Berne");
  buildBoard();
  judge(4002, "Rom");
  judge(4003, "Bern");
  type(4001, "rome");
  fillUnsolvedBoxes(control(4001));
  EXPECT_EQ(text(4001), "rome") << "the box where F1 was pressed keeps its text";
  EXPECT_EQ(text(5001), "?") << "and is not judged";
  EXPECT_EQ(text(4002), "Rome");
  EXPECT_EQ(text(5002), "BRAVO");
  EXPECT_EQ(text(4003), "Bern");
  EXPECT_EQ(text(5003), "Quasiment");
  EXPECT_EQ(score(), " 1 / 3");

  type(4003, "");
  fillUnsolvedBoxes(control(4003));
  EXPECT_EQ(text(4001), "rome") << "F1 in an empty box changes nothing";
  EXPECT_EQ(text(4002), "Rome");
  EXPECT_EQ(text(5003), "Quasiment");
}

}  // namespace
