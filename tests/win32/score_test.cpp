// The score and reward code in the header, recounted from the verdict labels.
#include <string>
#include <vector>

#include "board_fixture.h"
#include "windows/check_answer.h"
#include "windows/score.h"

namespace {

// Sets verdict labels on a board of real controls, has the score recounted and reads back the
// score and reward code shown in the header. Most tests write the labels directly after buildList,
// so they exercise updateScore without any typing; one types answers and goes through checkAnswer
// instead. The count comes from the labels as they stand at each recount, so labels must be set
// before updateScore runs. While updates are held, a requested recount waits for the release.
class Score : public BoardTest {
 protected:
  // A text list of n questions with the codes C1, C2, ...; the labels are then set by hand.
  void buildList(int questions, int answers) {
    // Stops at the last slot as well as the last question: the list of 101 questions has more
    // questions than there are code slots.
    for (int s = 0; s < questions && s < kRewardCodeSlots; ++s)
      copyText(quiz.rewardCodes[s], ("C" + std::to_string(s + 1)).c_str());
    buildTextList(questions, answers);
  }
  // Labels are numbered from 5001, question by question. With two answers each, the first two
  // belong to question 1 and the next two to question 2.
  void setLabels(const std::vector<const char*>& labels) {
    for (size_t k = 0; k < labels.size(); ++k) SetDlgItemTextA(board, 5001 + static_cast<int>(k), labels[k]);
  }
};

TEST_F(Score, CountsSolvedQuestionsAndShowsTheirCode) {
  struct Case {
    const char* name;
    int questions;
    int answers;
    // With 1, a question's first label decides: BRAVO, FAUX, ?, BRAVO scores 1 of 2. With 0, both
    // must be BRAVO: BRAVO, FAUX, BRAVO, BRAVO also scores 1, through question 2.
    int firstOnly;
    std::vector<const char*> labels;
    const char* score;
    // Chosen by the score, not by which questions are solved: questions 1 and 3 solved make 2,
    // hence C2. A score of 0 shows six spaces.
    const char* code;
  } cases[] = {
      {"nothing solved", 3, 1, 1, {"FAUX", "?", "Presque"}, " 0 / 3", "      "},
      {"one answer each", 3, 1, 1, {"BRAVO", "FAUX", "BRAVO"}, " 2 / 3", "C2"},
      {"all solved", 3, 1, 1, {"BRAVO", "BRAVO", "BRAVO"}, " 3 / 3", "C3"},
      {"only exact BRAVO counts", 3, 1, 1, {"BRAVO ", "bravo", " BRAVO"}, " 0 / 3", "      "},
      {"first answer decides", 2, 2, 1, {"BRAVO", "FAUX", "?", "BRAVO"}, " 1 / 2", "C1"},
      {"first answer decides, second empty", 2, 2, 1, {"BRAVO", "?", "BRAVO", "Presque"}, " 2 / 2", "C2"},
      {"both answers needed", 2, 2, 0, {"BRAVO", "FAUX", "BRAVO", "BRAVO"}, " 1 / 2", "C1"},
      {"both answers needed, second only", 2, 2, 0, {"FAUX", "BRAVO", "?", "BRAVO"}, " 0 / 2", "      "},
      {"no questions", 0, 1, 1, {}, " 0 / 0", "      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quiz.scoreFirstAnswerOnly = c.firstOnly;
    buildList(c.questions, c.answers);
    setLabels(c.labels);
    updateScore(&quiz, board);
    EXPECT_EQ(score(), c.score);
    EXPECT_EQ(code(), c.code);
    // The next case builds a board with its own number of questions.
    destroyBoard();
  }
}

TEST_F(Score, ADroppingScoreShowsTheLowerCodeAtOnce) {
  quiz.kind = QuizKind::TextList;
  quiz.questionCount = 3;
  for (const char* answer : {"un", "deux", "trois"}) addQuestion(answer);
  copyText(quiz.rewardCodes[0], "BAS");
  copyText(quiz.rewardCodes[1], "HAUT");
  buildBoard();
  // The steps build on each other: the third replaces the right answer in box 4002 with a wrong
  // one, so the score falls from 2 to 1 and the code goes back to the first slot.
  struct {
    int box;
    const char* typed;
    const char* score;
    const char* code;
  } steps[] = {
      {4001, "un", " 1 / 3", "BAS"},
      {4002, "deux", " 2 / 3", "HAUT"},
      {4002, "douze", " 1 / 3", "BAS"},
      {4001, "", " 0 / 3", "      "},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string("box ") + std::to_string(s.box) + " typed '" + s.typed + "'");
    type(s.box, s.typed);
    checkAnswer(&quiz, board, s.box);
    EXPECT_EQ(score(), s.score);
    EXPECT_EQ(code(), s.code);
  }
}

TEST_F(Score, AScoreAboveTheHundredCodeSlotsHasNoCode) {
  buildList(101, 1);
  copyText(quiz.rewardCodes[99], "CENT");
  // One label fewer than there are questions, so the first recount lands exactly on the last slot,
  // index 99.
  std::vector<const char*> labels(100, "BRAVO");
  setLabels(labels);
  updateScore(&quiz, board);
  EXPECT_EQ(score(), " 100 / 101");
  EXPECT_EQ(code(), "CENT");
  // 5001 + 100 is the label of question 101. It raises the score to 101, for which no slot exists,
  // so the code goes blank instead of staying at CENT.
  SetDlgItemTextA(board, 5101, "BRAVO");
  updateScore(&quiz, board);
  EXPECT_EQ(score(), " 101 / 101");
  EXPECT_EQ(code(), "      ");
}

TEST_F(Score, MissingLabelsCountAsUnsolved) {
  buildList(2, 1);
  // Raised after the board is built, so questions 3 and 4 have no label to read; they add to the
  // total but not to the score.
  quiz.questionCount = 4;  // two more questions than the board holds
  setLabels({"BRAVO", "BRAVO"});
  updateScore(&quiz, board);
  EXPECT_EQ(score(), " 2 / 4");
}

}  // namespace

TEST_F(Score, AHeldRecountIsMadeOnceOnRelease) {
  buildList(2, 1);
  updateScore(&quiz, board);
  ASSERT_EQ(score(), " 0 / 2");

  holdScoreUpdates();
  // Changed during the hold, so the result after release shows that the labels are read then.
  setLabels({"BRAVO", "BRAVO"});
  updateScore(&quiz, board);
  EXPECT_EQ(score(), " 0 / 2") << "a held recount writes nothing yet";
  releaseScoreUpdates();
  EXPECT_EQ(score(), " 2 / 2");
  EXPECT_EQ(code(), "C2");

  holdScoreUpdates();
  // A marker in the score's control: any recount on release would overwrite it.
  SetDlgItemTextA(header, 32, "untouched");
  releaseScoreUpdates();
  EXPECT_EQ(score(), "untouched") << "nothing asked for a recount while held";
}
