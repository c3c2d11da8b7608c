// The decoded quiz blocks: valid and malformed definitions, reward codes, and
// writing them back.
#include "core/quiz_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Feeds hand-built byte strings to the quiz parser and writer and examines the record that comes
// out. Each test makes a Record, which sets defaults on a heap Quiz and frees its item list when
// the scope ends, then hands a block to parse or parseCodes. A definition block runs in a fixed
// order: four header bytes, the five texts of kTexts, the questions, a reveal byte, the reveal
// texts if the mode has them, and three colour bytes. The writing tests close the loop by sending
// the writer's output back through the same helpers, and expectSameQuiz compares both ends.
struct Record {
  std::unique_ptr<Quiz> quiz = std::make_unique<Quiz>();
  Record() { setQuizDefaults(*quiz); }
  // The destructor body runs before the unique_ptr member is destroyed, so the quiz still exists
  // while its list is being freed.
  ~Record() { freeQuizItems(*quiz); }
  Quiz& operator*() { return *quiz; }
};

// Parses from a heap copy of exactly the block's size, so that a read past
// its end is caught by the address sanitizer.
bool parse(const std::string& block, Quiz& quiz) {
  std::vector<uint8_t> copy(block.begin(), block.end());
  // An empty vector may return any pointer from data(), so the empty block is passed as an
  // explicit null with size 0.
  return parseQuizDefinition(copy.empty() ? nullptr : copy.data(), copy.size(), quiz);
}

void parseCodes(const std::string& block, Quiz& quiz) {
  std::vector<uint8_t> copy(block.begin(), block.end());
  parseRewardCodes(copy.empty() ? nullptr : copy.data(), copy.size(), quiz);
}

// The kind is written one higher than its stored value, so 1 gives TextList and 0 comes back as
// -1. The braced list keeps each char as its own byte, even a zero, which a C string would end at.
std::string header(char kindPlusOne, char count, char answers) { return std::string{'2', kindPlusOne, count, answers}; }

// Title, author, explanation and the two column labels. The bar closes a field rather than
// standing between two, so the last label needs one as well.
const std::string kTexts = "Titre|Auteur|Explication|Col 1|Col 2|";

int itemCount(const Quiz& q) {
  int n = 0;
  // Counts by following the links instead of reading questionCount, so a test can tell a stored
  // count from items that were really built.
  for (const QuizItem* item = q.firstItem; item; item = item->next) ++n;
  return n;
}

TEST(QuizDefinition, ValidBlocksFillTheRecord) {
  struct Case {
    const char* name;
    std::string block;
    std::function<void(const Quiz&)> check;
  };
  const std::string longField(300, 'x');
  // Zero bytes are written as "\x00"s because a plain literal would end at the zero and append
  // nothing, which would shift the colour bytes that follow.
  const Case cases[] = {
      {"text list, one answer, no reveal",
       header(1, 2, 1) + kTexts + "Paris|Capitale ?|Rome|Italie ?|" + "\x00"s + "\x10\x20\x30",
       [](const Quiz& q) {
         EXPECT_EQ(q.kind, QuizKind::TextList);
         EXPECT_EQ(q.questionCount, 2);
         EXPECT_EQ(q.answersPerQuestion, 1);
         EXPECT_STREQ(q.title, "Titre");
         EXPECT_STREQ(q.author, "Auteur");
         EXPECT_STREQ(q.explanation, "Explication");
         EXPECT_STREQ(q.columnLabel1, "Col 1");
         EXPECT_STREQ(q.columnLabel2, "Col 2");
         ASSERT_EQ(itemCount(q), 2);
         EXPECT_STREQ(quizItemAt(q, 0)->answer1, "Paris");
         // With one answer, a question takes two fields, so the text after "Paris" is already the
         // question and the second answer stays empty.
         EXPECT_STREQ(quizItemAt(q, 0)->answer2, "");
         EXPECT_STREQ(quizItemAt(q, 0)->questionText, "Capitale ?");
         EXPECT_STREQ(quizItemAt(q, 1)->answer1, "Rome");
         EXPECT_EQ(q.revealMode, RevealMode::None);
         EXPECT_EQ(q.backgroundRed, 0x10);
         EXPECT_EQ(q.backgroundGreen, 0x20);
         EXPECT_EQ(q.backgroundBlue, 0x30);
       }},
      {"two answers, reveal text and picture",
       header(2, 2, 2) + kTexts + "a1|b1|q1|a2|b2|q2|" + "\x03" + "e1|junk1|e2|junk2|" + "RGB",
       [](const Quiz& q) {
         EXPECT_EQ(q.kind, QuizKind::Pictures);
         ASSERT_EQ(itemCount(q), 2);
         EXPECT_STREQ(quizItemAt(q, 0)->answer2, "b1");
         EXPECT_STREQ(quizItemAt(q, 1)->questionText, "q2");
         EXPECT_EQ(q.revealMode, RevealMode::TextAndPicture);
         // In this mode each question has two reveal fields: the first becomes the explanation and
         // the second is read past. If "junk1" were not consumed, it would turn up as the
         // explanation of the next question.
         EXPECT_STREQ(quizItemAt(q, 0)->explanation, "e1");
         EXPECT_STREQ(quizItemAt(q, 1)->explanation, "e2");
         EXPECT_EQ(q.backgroundRed, 'R');
         EXPECT_EQ(q.backgroundBlue, 'B');
       }},
      {"reveal text", header(3, 1, 1) + kTexts + "a|q|" + "\x02" + "seen|" + "\x01\x02\x03",
       [](const Quiz& q) {
         EXPECT_EQ(q.kind, QuizKind::Audio);
         EXPECT_STREQ(quizItemAt(q, 0)->explanation, "seen");
         EXPECT_EQ(q.backgroundBlue, 3);
       }},
      {"reveal picture reads no texts", header(4, 1, 1) + kTexts + "a|q|" + "\x01" + "|\x00\x7C"s,
       [](const Quiz& q) {
         EXPECT_EQ(q.kind, QuizKind::Video);
         EXPECT_EQ(q.revealMode, RevealMode::Picture);
         // Colours are raw bytes, so 0x7C here is a red value and not a field's bar, and the zero
         // after it ends nothing.
         EXPECT_EQ(q.backgroundRed, '|');
         EXPECT_EQ(q.backgroundGreen, 0);
         EXPECT_EQ(q.backgroundBlue, '|');
       }},
      {"no questions", std::string{'\xFF', 1, 0, 1} + kTexts + "\x02" + "abc",
       [](const Quiz& q) {
         // With a count of 0 there are no question fields and no reveal texts either, although the
         // mode is Text, so "abc" is taken directly as the colours. The block also shows that its
         // first byte need not be '2'.
         EXPECT_EQ(q.questionCount, 0);
         EXPECT_EQ(itemCount(q), 0);
         EXPECT_EQ(q.revealMode, RevealMode::Text);
         EXPECT_EQ(q.backgroundRed, 'a');
       }},
      {"empty fields", header(1, 1, 1) + "|||||" + "||" + "\x00"s + "xyz",
       [](const Quiz& q) {
         EXPECT_STREQ(q.title, "");
         ASSERT_EQ(itemCount(q), 1);
         EXPECT_STREQ(quizItemAt(q, 0)->answer1, "");
       }},
      {"out-of-range bytes stored as they are", header(0, 1, 7) + kTexts + "a|q|" + "\x09" + "xyz" + "trailing",
       [](const Quiz& q) {
         EXPECT_EQ(static_cast<int32_t>(q.kind), -1);
         EXPECT_EQ(q.answersPerQuestion, 7);
         EXPECT_EQ(static_cast<int32_t>(q.revealMode), 9);
         // An answer count of 7 is kept in the record, but the questions are read as for one
         // answer: "a" then "q". Mode 9 likewise reads no reveal texts, so "xyz" are the colours
         // and the bytes after them are ignored.
         EXPECT_STREQ(quizItemAt(q, 0)->answer2, "") << "only 2 reads a second answer";
         EXPECT_EQ(q.backgroundRed, 'x');
       }},
      {"255 questions",
       [] {
         // The count byte 0xFF is negative where char is signed; it has to come out as 255 and not
         // as -1.
         std::string b = header(1, '\xFF', 1) + kTexts;
         for (int i = 0; i < 255; ++i) b += std::to_string(i) + "|q|";
         return b + "\x00"s + "xyz";
       }(),
       [](const Quiz& q) {
         EXPECT_EQ(q.questionCount, 255);
         EXPECT_EQ(itemCount(q), 255);
         EXPECT_STREQ(quizItemAt(q, 254)->answer1, "254");
       }},
      {"long fields cut, their rest skipped",
       header(1, 1, 1) + longField + "|" + "Auteur|||" + longField + "|" + "ans|" + longField + "|" + "\x02" +
           longField + "|" + "xyz",
       [](const Quiz& q) {
         // 259 characters and the terminator fill a text field of 260 bytes. The remaining 41 of
         // the 300 are dropped up to the bar, which is why the author still starts in the right
         // place.
         EXPECT_EQ(std::string(q.title), std::string(259, 'x'));
         EXPECT_STREQ(q.author, "Auteur");
         EXPECT_EQ(std::string(q.columnLabel2), std::string(259, 'x'));
         EXPECT_STREQ(quizItemAt(q, 0)->answer1, "ans");
         EXPECT_EQ(std::string(quizItemAt(q, 0)->questionText), std::string(259, 'x'));
         EXPECT_EQ(std::string(quizItemAt(q, 0)->explanation), std::string(259, 'x'));
         EXPECT_EQ(q.backgroundGreen, 'y');
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Record r;
    // A refused block ends the whole test here, so the cases after it do not run. An ASSERT inside
    // a check leaves just that lambda, and the loop goes on.
    ASSERT_TRUE(parse(c.block, *r));
    c.check(*r);
  }
}

// Every block that ends before its last colour byte is refused, whatever
// point it stops at, and is never read past.
TEST(QuizDefinition, BlocksCutShortAreRefusedAtEveryLength) {
  // Each block ends exactly on its blue byte, so any shorter prefix is incomplete. The three cover
  // a mode without texts, one with two fields per question and one with a single field.
  const std::string blocks[] = {
      header(1, 2, 1) + kTexts + "Paris|Capitale ?|Rome|Italie ?|" + "\x00"s + "abc",
      header(2, 2, 2) + kTexts + "a1|b1|q1|a2|b2|q2|" + "\x03" + "e1|x|e2|y|" + "abc",
      header(1, 1, 1) + kTexts + "a|q|" + "\x02" + "e|" + "abc",
  };
  for (const auto& block : blocks) {
    for (size_t size = 0; size < block.size(); ++size) {
      Record r;
      EXPECT_FALSE(parse(block.substr(0, size), *r)) << size << " of " << block.size();
      // A refused block may already have added items; they stay in the list for Record to free,
      // and there may be no more of them than the header's count, here 2 at most.
      EXPECT_LE(itemCount(*r), 2);
    }
    Record whole;
    // The full length is accepted, which shows that the refusals above come from the missing bytes
    // and not from the block's content.
    EXPECT_TRUE(parse(block, *whole));
  }
}

TEST(QuizDefinition, AFieldWithoutItsBarIsIncomplete) {
  Record r;
  // The last label has no bar, and neither the zero byte nor "abc" supplies one, so the field
  // never closes and the block is refused.
  EXPECT_FALSE(parse(header(1, 0, 1) + "Titre|Auteur|Expl|Col 1|Col 2" + "\x00"s + "abc", *r));
}

TEST(RewardCodes, OneLinePerQuestionIntoItsSlot) {
  struct Case {
    const char* name;
    int32_t questions;
    std::string block;
    std::vector<std::string> slots;  // slot 0.. ; later slots must stay empty
  };
  // A CR ends a code and takes the next byte with it, whatever that is: in "AAA\rXBBB" the X
  // disappears, and in "AAA\r\rBBB" the second CR does, so no empty code arises between them.
  const Case cases[] = {
      {"one line each", 3, "AAA\r\nBBB\r\nCCC\r\n", {"AAA", "BBB", "CCC"}},
      {"extra lines ignored", 2, "AAA\r\nBBB\r\nCCC\r\n", {"AAA", "BBB"}},
      {"fewer lines than questions", 3, "AAA\r\n", {"AAA", "", ""}},
      {"last line without CR LF", 2, "AAA\r\nBB", {"AAA", "BB"}},
      {"CR without LF loses the next byte", 2, "AAA\rXBBB\r\n", {"AAA", "BBB"}},
      {"a CR followed by a CR", 3, "AAA\r\rBBB\r\nC\r\n", {"AAA", "BBB", "C"}},
      {"lone LF is part of the code", 1, "A\nB\r\n", {"A\nB"}},
      {"empty lines", 3, "\r\n\r\nZ\r\n", {"", "", "Z"}},
      {"no questions", 0, "AAA\r\n", {}},
      {"cut CR at the end", 2, "AAA\r", {"AAA", ""}},
      {"empty block", 2, "", {"", ""}},
      {"code over 259 cut, rest skipped", 2, std::string(300, 'k') + "\r\nNEXT\r\n", {std::string(259, 'k'), "NEXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Record r;
    (*r).questionCount = c.questions;
    parseCodes(c.block, *r);
    // Walks all slots and not just the expected ones, so a code stored past questionCount shows
    // up, such as "CCC" in slot 2 of a quiz with two questions.
    for (size_t slot = 0; slot < kRewardCodeSlots; ++slot) {
      std::string expected = slot < c.slots.size() ? c.slots[slot] : "";
      EXPECT_EQ(std::string((*r).rewardCodes[slot]), expected) << "slot " << slot;
    }
  }
}

TEST(RewardCodes, AtMostOneHundredSlots) {
  std::string block;
  // Questions and lines both exceed the 100 slots, so the slot limit alone has to stop the parser:
  // C100 to C149 are dropped.
  for (int i = 0; i < 150; ++i) block += "C" + std::to_string(i) + "\r\n";
  Record r;
  (*r).questionCount = 150;
  parseCodes(block, *r);
  EXPECT_STREQ((*r).rewardCodes[0], "C0");
  EXPECT_STREQ((*r).rewardCodes[99], "C99");
  EXPECT_STREQ((*r).mediaFolder, "") << "the field after the slots is untouched";
}

void expectSameQuiz(const Quiz& a, const Quiz& b) {
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_STREQ(a.title, b.title);
  EXPECT_STREQ(a.author, b.author);
  EXPECT_STREQ(a.explanation, b.explanation);
  EXPECT_STREQ(a.columnLabel1, b.columnLabel1);
  EXPECT_STREQ(a.columnLabel2, b.columnLabel2);
  EXPECT_EQ(a.questionCount, b.questionCount);
  EXPECT_EQ(a.answersPerQuestion, b.answersPerQuestion);
  EXPECT_EQ(a.revealMode, b.revealMode);
  EXPECT_EQ(backgroundColour(a), backgroundColour(b));
  // Items are compared by question number through quizItemAt, which falls back to the last item.
  // Two lists of different lengths therefore count as equal when they give each question the same
  // texts.
  for (int32_t i = 0; i < a.questionCount; ++i) {
    const QuizItem* x = quizItemAt(a, i);
    const QuizItem* y = quizItemAt(b, i);
    ASSERT_TRUE(x && y) << i;
    EXPECT_STREQ(x->answer1, y->answer1) << i;
    // A second answer is stored only for quizzes of two answers.
    if (a.answersPerQuestion == 2) {
      EXPECT_STREQ(x->answer2, y->answer2) << i;
    }
    EXPECT_STREQ(x->questionText, y->questionText) << i;
    EXPECT_STREQ(x->explanation, y->explanation) << i;
  }
  for (int32_t slot = 0; slot < kRewardCodeSlots; ++slot)
    EXPECT_STREQ(a.rewardCodes[slot], b.rewardCodes[slot]) << slot;
}

TEST(QuizWriting, ParsingWhatWasWrittenGivesTheSameQuiz) {
  // Two answer counts times four reveal modes give eight round trips, covering the layouts in
  // which fields are present or left out.
  for (int answers : {1, 2}) {
    for (RevealMode mode : {RevealMode::None, RevealMode::Picture, RevealMode::Text, RevealMode::TextAndPicture}) {
      SCOPED_TRACE(std::to_string(answers) + " answers, mode " + std::to_string(static_cast<int>(mode)));
      Record original;
      Quiz& q = *original;
      q.kind = QuizKind::Video;
      copyText(q.title, "Qui est-ce ?");
      copyText(q.explanation, "Trouvez le pr\xE9nom");
      q.questionCount = 3;
      q.answersPerQuestion = answers;
      q.revealMode = mode;
      // The bar, zero and 255 as colours check that the writer puts them out as raw bytes and does
      // not strip or stop at them as it might in a text.
      q.backgroundRed = '|';
      q.backgroundGreen = 0;
      q.backgroundBlue = 255;
      for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i);
        addQuizItem(q, ("Naruto " + n).c_str(), answers == 2 ? ("Uzumaki " + n).c_str() : "",
                    ("Question " + n).c_str());
        // Explanations are filled in just for the modes whose block carries them. In the other two
        // they would not be written, and the comparison would fail.
        if (mode == RevealMode::Text || mode == RevealMode::TextAndPicture)
          copyText(quizItemAt(q, i)->explanation, ("Ninja " + n).c_str());
        copyText(q.rewardCodes[i], ("CODE-" + n).c_str());
      }
      Record back;
      ASSERT_TRUE(parse(writeQuizDefinition(q), *back));
      // The definition has to be parsed first, because parseRewardCodes takes no more lines than
      // questionCount. With the default count of 2, the third code would be lost.
      parseCodes(writeRewardCodes(q), *back);
      expectSameQuiz(q, *back);
    }
  }
}

TEST(QuizWriting, ExactBytesOfASmallQuiz) {
  Record r;
  Quiz& q = *r;
  q.questionCount = 2;
  q.revealMode = RevealMode::TextAndPicture;
  // The default is one answer per question, so "ignored" must not appear in the written bytes.
  addQuizItem(q, "Paris", "ignored", "Capitale ?");
  copyText(q.firstItem->explanation, "France");
  q.rewardCodes[0][0] = '\0';
  copyText(q.rewardCodes[1], "OR");
  // The header is '2', kind 0 plus one, two questions, one answer. After the author's bar come
  // three more for the empty explanation and labels. Each "France||" is an explanation and an
  // empty second field, and "Z_\x96" is the default colour 0x5A, 0x5F, 0x96.
  std::string expected = std::string("2\x01\x02\x01", 4) + "nom du zembo| createur||||" + "Paris|Capitale ?|" +
                         "Paris|Capitale ?|" + "\x03" + "France||France||" + "Z_\x96";
  // Question 2 has no item of its own: it is written from the last item.
  EXPECT_EQ(writeQuizDefinition(q), expected);
  // The empty first code still gets its CR LF; without that line "OR" would be read back into slot
  // 0.
  EXPECT_EQ(writeRewardCodes(q), "\r\nOR\r\n");
}

TEST(QuizWriting, BuiltInQuizWritesAllSevenQuestions) {
  Record r;
  setBuiltInQuizContent(*r);
  Record back;
  ASSERT_TRUE(parse(writeQuizDefinition(*r), *back));
  // The built-in quiz holds two items for seven questions. The writer puts out one set of texts
  // per question, so the copy read back has seven items of its own.
  EXPECT_EQ(itemCount(*back), 7);
  expectSameQuiz(*r, *back);
}

// A bar inside a title would end the field early: "A|B" would give title "A" and author "B", and
// shift the fields after them. The writer drops the character, as it does a CR inside a reward
// code.
TEST(QuizWriting, SeparatorsInsideTextsAreLeftOut) {
  Record r;
  Quiz& q = *r;
  q.questionCount = 1;
  copyText(q.title, "A|B");
  addQuizItem(q, "x|y", "", "q");
  copyText(q.rewardCodes[0], "C\rD");
  Record back;
  ASSERT_TRUE(parse(writeQuizDefinition(q), *back));
  parseCodes(writeRewardCodes(q), *back);
  EXPECT_STREQ((*back).title, "AB");
  EXPECT_STREQ(quizItemAt(*back, 0)->answer1, "xy");
  EXPECT_STREQ(quizItemAt(*back, 0)->questionText, "q");
  EXPECT_STREQ((*back).rewardCodes[0], "CD");
}

TEST(QuizWriting, CountsOverOneByteAreWrittenAs255Questions) {
  Record r;
  Quiz& q = *r;
  q.questionCount = 300;
  addQuizItem(q, "a", "", "q");
  Record back;
  ASSERT_TRUE(parse(writeQuizDefinition(q), *back));
  // 300 is held at 255; cutting it to its low byte would have given 44. The texts written must
  // match the count byte, so the single item is repeated 255 times.
  EXPECT_EQ((*back).questionCount, 255);
  EXPECT_EQ(itemCount(*back), 255);
}

}  // namespace
