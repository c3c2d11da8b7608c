// The quiz record: defaults, the built-in quiz, the item list and bounded copies.
#include "core/quiz_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Checks the quiz record on its own, without any block parsing. Each Record holds a heap Quiz set
// to its defaults, and tests then add items or the built-in content and look them up by question
// number. The items form a doubly linked list owned by the quiz, so the destructor frees it before
// the quiz itself goes.
struct Record {
  std::unique_ptr<Quiz> quiz = std::make_unique<Quiz>();
  Record() { setQuizDefaults(*quiz); }
  ~Record() { freeQuizItems(*quiz); }
};

TEST(QuizRecord, DefaultsHaveTwoQuestionsAndNoItems) {
  Record r;
  const Quiz& q = *r.quiz;
  EXPECT_EQ(q.questionCount, 2);
  EXPECT_EQ(q.answersPerQuestion, 1);
  EXPECT_EQ(q.kind, QuizKind::TextList);
  EXPECT_EQ(q.revealMode, RevealMode::None);
  EXPECT_EQ(q.scoreFirstAnswerOnly, 1);
  EXPECT_STREQ(q.title, "nom du zembo");
  EXPECT_STREQ(q.author, " createur");
  EXPECT_STREQ(q.explanation, "");
  // Red is the lowest byte and blue the highest: 0x5A, 0x5F and 0x96 make 0x965F5A.
  EXPECT_EQ(backgroundColour(q), 0x965F5Au);
  EXPECT_EQ(quizItemAt(q, 0), nullptr);
  for (const auto& code : q.rewardCodes) EXPECT_STREQ(code, "");
}

TEST(QuizRecord, BuiltInQuizAnswersTestForAllSevenQuestions) {
  Record r;
  setBuiltInQuizContent(*r.quiz);
  const Quiz& q = *r.quiz;
  EXPECT_EQ(q.questionCount, 7);
  EXPECT_EQ(q.kind, QuizKind::Pictures);
  EXPECT_EQ(q.revealMode, RevealMode::TextAndPicture);
  EXPECT_EQ(q.answersPerQuestion, 1);
  EXPECT_EQ(backgroundColour(q), 0xA3CB35u);
  EXPECT_STREQ(q.title, "Nom du zembo");
  EXPECT_STREQ(q.author, "Createur zembo");
  EXPECT_STREQ(q.explanation, "Explications du zembo");
  // The escape takes as many hex digits as follow it and stops here at 'n', so it stands for the
  // single byte 0xE9.
  EXPECT_STREQ(q.columnLabel1, "Pr\xE9nom - Nom");
  EXPECT_STREQ(q.columnLabel2, "Manga / Anime");
  for (int i = 0; i < 7; ++i) {
    const QuizItem* item = quizItemAt(q, i);
    ASSERT_NE(item, nullptr) << i;
    EXPECT_STREQ(item->answer1, "test");
    EXPECT_STREQ(item->answer2, "test");
    EXPECT_STREQ(item->questionText, "emplacement");
    EXPECT_STREQ(item->explanation, "");
  }
  EXPECT_EQ(quizItemAt(q, 2), quizItemAt(q, 1)) << "two items serve seven questions";
  EXPECT_NE(quizItemAt(q, 0), quizItemAt(q, 1));
  for (const auto& code : q.rewardCodes) EXPECT_STREQ(code, "");
}

// A quiz may have more questions than items. An index past the end gives the last item, so with
// two items index 2 and index 1000 both find "deux"; null is returned when the list is empty.
TEST(QuizRecord, ItemLookupFallsBackToTheLastItem) {
  Record r;
  Quiz& q = *r.quiz;
  ASSERT_TRUE(addQuizItem(q, "un", "", "q1"));
  ASSERT_TRUE(addQuizItem(q, "deux", "bis", "q2"));
  struct Case {
    int32_t index;
    const char* answer1;
  };
  const Case cases[] = {{0, "un"}, {1, "deux"}, {2, "deux"}, {6, "deux"}, {1000, "deux"}};
  for (const auto& c : cases) {
    ASSERT_NE(quizItemAt(q, c.index), nullptr) << c.index;
    EXPECT_STREQ(quizItemAt(q, c.index)->answer1, c.answer1) << c.index;
  }
  const QuizItem* first = quizItemAt(q, 0);
  const QuizItem* second = quizItemAt(q, 1);
  EXPECT_EQ(first->prev, nullptr);
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(second->prev, first);
  EXPECT_EQ(second->next, nullptr);
  EXPECT_EQ(q.firstItem, first);
  EXPECT_EQ(q.lastItem, second);
  EXPECT_STREQ(first->answer2, "");
  EXPECT_STREQ(second->answer2, "bis");
  EXPECT_STREQ(second->explanation, "");

  // Record's destructor frees the list a second time. That works because both end pointers are
  // reset here, leaving an empty list.
  freeQuizItems(q);
  EXPECT_EQ(q.firstItem, nullptr);
  EXPECT_EQ(q.lastItem, nullptr);
  EXPECT_EQ(quizItemAt(q, 0), nullptr);
}

TEST(QuizRecord, CopiesAreCutToTheirBuffer) {
  struct Case {
    std::string source;
    size_t size;
    std::string kept;
  };
  const Case cases[] = {
      {"abc", 4, "abc"},
      {"abcd", 4, "abc"},
      {"", 4, ""},
      {"abc", 1, ""},
      {std::string(300, 'x'), kTextSize, std::string(259, 'x')},
  };
  for (const auto& c : cases) {
    // One byte more than the size passed on: the '#' at index c.size is a guard that the copy must
    // leave alone.
    std::string buffer(c.size + 1, '#');
    // The size includes the terminator, so "abcd" into 4 keeps "abc", and a size of 1 leaves room
    // for the terminator alone.
    copyText(buffer.data(), c.size, c.source.c_str());
    EXPECT_STREQ(buffer.c_str(), c.kept.c_str()) << c.source.size() << " into " << c.size;
    EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer";
  }
  char text[4] = "zz";
  // A null source is treated as empty text and clears the old "zz".
  copyText(text, nullptr);
  EXPECT_STREQ(text, "");

  Record r;
  std::string longText(400, 'L');
  // 400 characters go into each field, and each must be cut on its own; otherwise one text would
  // run over into the next.
  ASSERT_TRUE(addQuizItem(*r.quiz, longText.c_str(), longText.c_str(), longText.c_str()));
  EXPECT_EQ(std::string(r.quiz->firstItem->questionText), std::string(259, 'L'));
}

}  // namespace
