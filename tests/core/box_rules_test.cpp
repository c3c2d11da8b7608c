// The front-end-free rules of a board: which box is which answer, what
// judging a box decides (verdict, rewrite, reveals), and the score and code.
#include "core/box_rules.h"
#include "core/score_rules.h"
#include "core/quiz_extensions_write.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A board as the rules see it: box texts and which labels read "BRAVO".
struct FakeBoard : BoardView {
  // A box exists only if its id is a key here; an empty string is a box with nothing typed in it.
  std::map<int, std::string> texts;
  std::set<int> bravo;
  bool boxText(int boxId, char (&text)[kTextSize]) const override {
    auto it = texts.find(boxId);
    if (it == texts.end()) return false;
    copyText(text, it->second.c_str());
    return true;
  }
  // Read from the set, not worked out from the text, so a test can put labels and texts out of
  // step on purpose.
  bool verdictIsBravo(int boxId) const override { return bravo.count(boxId) > 0; }
  // What a front end does with a judgement: label, then rewrite.
  BoxJudgement judge(const Quiz& quiz, int boxId) {
    // The rules see the board as it was before this judgement: the box's old label and the text as
    // typed.
    BoxJudgement j = judgeBox(quiz, *this, boxId);
    // The label follows the latest verdict, so a box once right loses its BRAVO when it is judged
    // wrong.
    if (std::strcmp(j.verdict, "BRAVO") == 0) bravo.insert(boxId);
    else bravo.erase(boxId);
    // From here on the board holds the stored form: after "  rome " is judged right, the box reads
    // "Rome".
    if (j.rewrite) texts[boxId] = j.stored;
    return j;
  }
};

// Owns one three-question quiz and frees its list when the test ends. The unique_ptr and the
// destructor keep it from being copied or moved, so two Records cannot free the same items.
struct Record {
  std::unique_ptr<Quiz> quiz = std::make_unique<Quiz>();
  explicit Record(int answers, RevealMode mode = RevealMode::None) {
    // Defaults go in first, so that the values set below replace them and not the reverse.
    setQuizDefaults(*quiz);
    quiz->answersPerQuestion = answers;
    quiz->revealMode = mode;
    quiz->questionCount = 3;
    // With one answer per question the boxes 4001 to 4003 expect Paris, Rome, Berlin. With two,
    // 4001 to 4006 expect Paris, France, Rome, Italie, Berlin, Allemagne. The ids in the tests
    // below rest on this order.
    addQuizItem(*quiz, "Paris", "France", "q1");
    addQuizItem(*quiz, "Rome", "Italie", "q2");
    addQuizItem(*quiz, "Berlin", "Allemagne", "q3");
    for (QuizItem* item = quiz->firstItem; item; item = item->next) copyText(item->explanation, "why");
    // Slot s holds the code for a score of s + 1: one solved question earns "CODE1" from slot 0.
    for (int s = 0; s < 3; ++s) copyText(quiz->rewardCodes[s], ("CODE" + std::to_string(s + 1)).c_str());
  }
  ~Record() {
    freeQuizItems(*quiz);
    // Runs for each Record, also those on which extend was not called.
    freeQuizExtensions(*quiz);
  }
  // The quiz's extensions as the player loads them: written, then parsed.
  void extend(const QuizExtensions& ext) {
    const std::string bytes = writeQuizExtensions(ext);
    // The byte string is gone once extend returns, while the parsed block is used until the Record
    // dies, so the block must not point into it.
    quiz->extensions = parseExtensionBlock(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_NE(quiz->extensions, nullptr);
  }
};

// Questions count from 0 and answers from 1, so a box id is 4000 + question * perQuestion +
// answer: question 1, answer 2 of 2 gives 4000 + 2 + 2 = 4004.
TEST(BoxRules, BoxIdsMapToQuestionAndAnswerBothWays) {
  struct Case {
    int boxId, perQuestion, question, answer;
  };
  const Case cases[] = {
      {4001, 1, 0, 1}, {4003, 1, 2, 1}, {4001, 2, 0, 1}, {4002, 2, 0, 2}, {4003, 2, 1, 1}, {4004, 2, 1, 2},
  };
  for (const Case& c : cases) {
    BoxPlace place = placeOfBox(c.boxId, c.perQuestion);
    EXPECT_EQ(place.question, c.question) << c.boxId << " with " << c.perQuestion << " answers";
    EXPECT_EQ(place.answer, c.answer) << c.boxId << " with " << c.perQuestion << " answers";
    EXPECT_EQ(boxIdOf(c.question, c.answer, c.perQuestion), c.boxId);
  }
  // One below the first box. The case with two answers matters most: C++ division rounds toward
  // zero, so a plain -1 / 2 would give question 0 and pass for a real place.
  EXPECT_LT(placeOfBox(4000, 1).question, 0);
  // skip
  EXPECT_LT(placeOfBox(4000, 2).question, 0);
}

TEST(BoxRules, RightAnswerIsRewrittenAndRevealsItsExplanation) {
  Record r(1, RevealMode::Text);
  FakeBoard board;
  // With one answer per question, 4002 is question 1 counted from 0, whose answer is Rome.
  board.texts[4002] = "  rome ";
  BoxJudgement j = board.judge(*r.quiz, 4002);
  EXPECT_STREQ(j.verdict, "BRAVO");
  EXPECT_EQ(j.question, 1);
  EXPECT_TRUE(j.rewrite);
  EXPECT_STREQ(j.stored, "Rome");
  // Blanks around the typed answer do not hold the reveal back.
  EXPECT_EQ(j.explanation, ExplanationChange::Show);
  EXPECT_STREQ(j.explanationText, "why");
  EXPECT_FALSE(j.revealPicture);
}

TEST(BoxRules, WrongOrEmptyAnswerClearsTheExplanationAndKeepsTheText) {
  struct Case {
    const char* typed;
    const char* word;
  };
  const Case cases[] = {{"Londres", "FAUX"}, {"   ", "?"}, {"Rom", "Quasiment"}};
  // The mode that reveals the most, so that when nothing shows it is because of the verdict and
  // not the mode.
  Record r(1, RevealMode::TextAndPicture);
  for (const Case& c : cases) {
    // A new board for each row, so that no label or rewritten text carries over from the row
    // before.
    FakeBoard board;
    board.texts[4002] = c.typed;
    BoxJudgement j = board.judge(*r.quiz, 4002);
    EXPECT_STREQ(j.verdict, c.word) << c.typed;
    EXPECT_FALSE(j.rewrite) << c.typed;
    // Clear, not Keep: an explanation left from an earlier right answer must go.
    EXPECT_EQ(j.explanation, ExplanationChange::Clear) << c.typed;
    EXPECT_FALSE(j.revealPicture) << c.typed;
    EXPECT_EQ(board.texts[4002], c.typed);
  }
}

TEST(BoxRules, TwoAnswersRevealOnlyOnceBothMatch) {
  Record r(2, RevealMode::TextAndPicture);
  FakeBoard board;
  board.texts[4003] = "rome";
  // The second box is there but empty, which is not the same as an id missing from the map.
  board.texts[4004] = "";
  BoxJudgement first = board.judge(*r.quiz, 4003);
  EXPECT_STREQ(first.verdict, "BRAVO");
  // Keep is the middle case: this box is right, so nothing is cleared, but its partner is not, so
  // nothing is shown yet.
  EXPECT_EQ(first.explanation, ExplanationChange::Keep);
  EXPECT_FALSE(first.revealPicture);

  board.texts[4004] = "italie";
  BoxJudgement second = board.judge(*r.quiz, 4004);
  EXPECT_STREQ(second.verdict, "BRAVO");
  EXPECT_STREQ(second.stored, "Italie");
  EXPECT_EQ(second.explanation, ExplanationChange::Show);
  EXPECT_TRUE(second.revealPicture);

  board.texts[4003] = "Paris";  // the first question's answer, in the second's box
  BoxJudgement later = board.judge(*r.quiz, 4003);
  EXPECT_STREQ(later.verdict, "FAUX");
  // One wrong box is enough to clear the explanation, though 4004 still holds its right answer.
  EXPECT_EQ(later.explanation, ExplanationChange::Clear);
}

// Variants and accents ignored: a right box is rewritten with the form it
// matched, as stored; a wrong one gets the best verdict over all its forms;
// the reveal counts a box right by the same comparison.
TEST(BoxRules, VariantsAndIgnoredAccentsJudgeRewriteAndReveal) {
  Record r(2, RevealMode::Text);
  QuizExtensions ext;
  ext.ignoreAccents = true;
  // One slot per answer, in box order: slot 1 belongs to 4002 (France) and slot 3 to 4004
  // (Italie). Slots 0 and 2 stay empty, and the third question has no slots at all.
  ext.variants.resize(4);
  // The literal is split because a hex escape takes every hex digit after it: "\xE7" followed
  // directly by "a" would be read as one longer escape.
  ext.variants[1] = {"R\xE9publique fran\xE7"
                     "aise"};
  ext.variants[3] = {"Italia", "Repubblica italiana"};
  r.extend(ext);
  struct Case {
    int boxId;
    const char* typed;
    const char* word;
    bool rewrite;
    const char* stored;
  };
  const Case cases[] = {
      {4002, "republique francaise", "BRAVO", true,
       "R\xE9publique fran\xE7"
       "aise"},
      {4002, "FRANCE", "BRAVO", true, "France"},
      {4004, " ITALIA ", "BRAVO", true, "Italia"},
      {4004, "Itali", "Quasiment", false, ""},
      {4004, "repubblica italina", "Quasiment", false, ""},
      {4003, "R\xD4ME", "BRAVO", true, "Rome"},
      {4001, "Pari", "Quasiment", false, ""},
  };
  for (const Case& c : cases) {
    FakeBoard board;
    // Only the judged box exists on this board, so a row tests its verdict and rewrite, not the
    // reveal.
    board.texts[c.boxId] = c.typed;
    const BoxJudgement j = board.judge(*r.quiz, c.boxId);
    EXPECT_STREQ(j.verdict, c.word) << c.typed;
    EXPECT_EQ(j.rewrite, c.rewrite) << c.typed;
    EXPECT_STREQ(j.stored, c.stored) << c.typed;
  }
  FakeBoard board;
  board.texts[4003] = "rome";
  // This box is filled in but not judged, so it has no BRAVO label. The reveal below must come
  // from its text, not from its label.
  board.texts[4004] = "italia";
  EXPECT_EQ(board.judge(*r.quiz, 4003).explanation, ExplanationChange::Show)
      << "the other box, right through a variant, counts for the reveal";
}

TEST(BoxRules, RevealModesSayWhatShows) {
  struct Case {
    RevealMode mode;
    ExplanationChange text;
    bool picture;
  };
  const Case cases[] = {
      {RevealMode::None, ExplanationChange::Keep, false},
      {RevealMode::Picture, ExplanationChange::Keep, true},
      {RevealMode::Text, ExplanationChange::Show, false},
      {RevealMode::TextAndPicture, ExplanationChange::Show, true},
      {static_cast<RevealMode>(7), ExplanationChange::Keep, false},
  };
  for (const Case& c : cases) {
    // One answer per question, so a single right box completes the question and only the mode
    // decides what shows. The value 7 names no mode and must act like None.
    Record r(1, c.mode);
    FakeBoard board;
    board.texts[4001] = "paris";
    BoxJudgement j = board.judge(*r.quiz, 4001);
    EXPECT_EQ(j.explanation, c.text) << static_cast<int>(c.mode);
    EXPECT_EQ(j.revealPicture, c.picture) << static_cast<int>(c.mode);
  }
}

TEST(BoxRules, QuestionsPastTheListUseTheLastItemAndAnEmptyListKnowsOnlyEmptiness) {
  Record r(1);
  FakeBoard board;
  // Box 4009 is question 8 counted from 0, far past the three items, and falls back on the last
  // one, Berlin.
  board.texts[4009] = "berlin";
  EXPECT_STREQ(board.judge(*r.quiz, 4009).verdict, "BRAVO");

  Record empty(1);
  // The destructor calls freeQuizItems on this quiz again, so it has to accept a list that is
  // already empty.
  freeQuizItems(*empty.quiz);
  board.texts[4001] = "x";
  board.texts[4002] = " ";
  EXPECT_STREQ(board.judge(*empty.quiz, 4001).verdict, "FAUX");
  EXPECT_STREQ(board.judge(*empty.quiz, 4002).verdict, "?");
  // Calls the rule directly, not through board.judge, so the board is left as it is.
  EXPECT_FALSE(judgeBox(*empty.quiz, board, 4001).rewrite);
  // An id below the first box is reported as question -1, which a caller can tell from a real
  // question.
  EXPECT_EQ(judgeBox(*r.quiz, board, 4000).question, -1);
}

TEST(BoxRules, ScoreCountsQuestionsByTheirFirstAnswerUnlessBothAreAsked) {
  struct Case {
    std::set<int> bravo;
    int firstOnly;
    int solved;
  };
  const Case cases[] = {
      {{}, 1, 0},
      {{4001, 4003, 4005}, 1, 3},
      {{4002, 4004}, 1, 0},        // second answers alone never count
      {{4001, 4002, 4003}, 0, 1},  // both asked: question 2 lacks its second
      {{4001, 4002, 4003, 4004, 4005, 4006}, 0, 3},
  };
  Record r(2);
  for (const Case& c : cases) {
    r.quiz->scoreFirstAnswerOnly = c.firstOnly;
    // No texts are set: the score is counted from the labels alone.
    FakeBoard board;
    board.bravo = c.bravo;
    EXPECT_EQ(solvedQuestions(*r.quiz, board), c.solved) << "first only " << c.firstOnly;
  }
}

TEST(BoxRules, ScoreTextAndRewardCodeFollowTheScore) {
  Record r(1);
  char text[32];
  r.quiz->questionCount = 3;
  formatScoreText(*r.quiz, 2, text);
  // The blank in front is part of the text.
  EXPECT_STREQ(text, " 2 / 3");
  r.quiz->questionCount = 0;
  formatScoreText(*r.quiz, 0, text);
  EXPECT_STREQ(text, " 0 / 0");
  // Without a code the result is six blanks, not an empty string. The same comes back for 0, which
  // has no slot, and for 101, past the table's end.
  EXPECT_STREQ(rewardCodeFor(*r.quiz, 0), "      ");
  EXPECT_STREQ(rewardCodeFor(*r.quiz, 1), "CODE1");
  EXPECT_STREQ(rewardCodeFor(*r.quiz, 3), "CODE3");
  EXPECT_STREQ(rewardCodeFor(*r.quiz, 101), "      ");
}

// F1's rule: the text goes only where the judge says "BRAVO" to it, never
// back into its own box, never over a solved one; a near miss fits nowhere.
TEST(BoxRules, TextTakenOnlyByTheUnsolvedBoxesItIsRightFor) {
  struct Case {
    const char* name;
    int answers;
    int from;
    const char* text;
    std::set<int> bravo;
    std::vector<int> taken;
  };
  const Case cases[] = {
      {"right for another box", 1, 4001, "Rome", {}, {4002}},
      {"blanks and case as the judge takes them", 1, 4003, "  rOME ", {}, {4002}},
      {"that box already solved", 1, 4001, "Rome", {4002}, {}},
      {"right for its own box only", 1, 4001, "Paris", {}, {}},
      {"a near miss everywhere", 1, 4001, "Rom", {}, {}},
      {"empty", 1, 4001, "", {}, {}},
      {"blank", 1, 4001, "   ", {}, {}},
      {"a second answer", 2, 4001, "Italie", {}, {4004}},
      {"a first answer from a second box", 2, 4006, "Berlin", {4001}, {4005}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record r(c.answers);
    FakeBoard board;
    // Every box starts with "Rom", a near miss that is right nowhere, so what the other boxes hold
    // cannot add to the result.
    for (int k = 1; k <= 3 * c.answers; ++k) board.texts[4000 + k] = "Rom";
    board.texts[c.from] = c.text;
    // Labels are set by hand and need not fit the texts: a box labelled BRAVO is passed over even
    // though it reads "Rom".
    board.bravo = c.bravo;
    int ids[8] = {};
    const int count = boxesTakingText(*r.quiz, board, c.from, ids, 8);
    // Only the first count entries are compared, since the rest of ids is just its zero filling.
    EXPECT_EQ(std::vector<int>(ids, ids + count), c.taken);
  }
}

TEST(BoxRules, TextTakenByEveryBoxItFitsInBoxOrderWithinTheCapacity) {
  Record r(2);
  // The fourth question repeats two answers: 4007 now expects Paris, as 4001 does, and 4008
  // expects Rome, as 4003 does.
  addQuizItem(*r.quiz, "Paris", "Rome", "q4");
  r.quiz->questionCount = 4;
  FakeBoard board;
  for (int k = 1; k <= 8; ++k) board.texts[4000 + k] = "";
  board.texts[4003] = "Rome";
  int ids[8] = {};
  ASSERT_EQ(boxesTakingText(*r.quiz, board, 4003, ids, 8), 1)
      << "Rome is question 2's first answer and question 4's second";
  // 4003 expects Rome too but is where the text comes from, so only 4008 is left.
  EXPECT_EQ(ids[0], 4008);
  board.texts[4004] = "Paris";
  ASSERT_EQ(boxesTakingText(*r.quiz, board, 4004, ids, 8), 2);
  EXPECT_EQ(ids[0], 4001);
  EXPECT_EQ(ids[1], 4007);
  // The result counts the ids written, not the boxes that would fit: two fit, one is returned.
  EXPECT_EQ(boxesTakingText(*r.quiz, board, 4004, ids, 1), 1) << "never past the capacity";
  EXPECT_EQ(boxesTakingText(*r.quiz, board, 4100, ids, 8), 0) << "no such box";
}

}  // namespace
