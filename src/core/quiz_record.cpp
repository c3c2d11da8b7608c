// The quiz record's portable side: defaults, the built-in quiz, the item list.
#include "core/quiz_record.h"

#include <cstdlib>
#include <cstring>

// The copy stops one byte short of dstSize to leave room for the zero: a buffer of 4 takes
// "abcdef" as "abc". A null src gives an empty text.
void copyText(char* dst, size_t dstSize, const char* src) {
  if (dstSize == 0) return;
  size_t n = 0;
  if (src) {
    while (n + 1 < dstSize && src[n] != '\0') ++n;
    std::memcpy(dst, src, n);
  }
  dst[n] = '\0';
}

// The list and extension pointers are overwritten without a release, so a record already in use
// must have both freed first. Fonts, brushes and the window handle are left untouched.
void setQuizDefaults(Quiz& quiz) {
  quiz.firstItem = nullptr;
  quiz.lastItem = nullptr;
  quiz.extensions = nullptr;
  for (auto& code : quiz.rewardCodes) code[0] = '\0';
  quiz.kind = QuizKind::TextList;
  copyText(quiz.title, "nom du zembo");
  copyText(quiz.author, " createur");
  quiz.explanation[0] = '\0';
  quiz.columnLabel1[0] = '\0';
  quiz.columnLabel2[0] = '\0';
  quiz.questionCount = 2;
  quiz.answersPerQuestion = 1;
  quiz.revealMode = RevealMode::None;
  quiz.scoreFirstAnswerOnly = 1;
  quiz.backgroundRed = 90;
  quiz.backgroundGreen = 95;
  quiz.backgroundBlue = 150;
  quiz.mediaFolder[0] = '\0';
}

void setBuiltInQuizContent(Quiz& quiz) {
  copyText(quiz.title, "Nom du zembo");
  copyText(quiz.author, "Createur zembo");
  copyText(quiz.explanation, "Explications du zembo");
  copyText(quiz.columnLabel1, "Pr\xE9nom - Nom");
  copyText(quiz.columnLabel2, "Manga / Anime");
  // Seven questions share the two items added below: quizItemAt gives the second one for indexes 1
  // to 6.
  quiz.questionCount = 7;
  quiz.answersPerQuestion = 1;
  quiz.revealMode = RevealMode::TextAndPicture;
  quiz.kind = QuizKind::Pictures;
  quiz.backgroundRed = 53;
  quiz.backgroundGreen = 203;
  quiz.backgroundBlue = 163;
  addQuizItem(quiz, "test", "test", "emplacement");
  addQuizItem(quiz, "test", "test", "emplacement");
}

bool addQuizItem(Quiz& quiz, const char* answer1, const char* answer2, const char* questionText) {
  // Zeroed memory supplies the empty explanation and the null next that ends the list. On failure
  // the quiz is still unchanged.
  auto* item = static_cast<QuizItem*>(std::calloc(1, sizeof(QuizItem)));
  if (!item) return false;
  copyText(item->answer1, answer1);
  copyText(item->answer2, answer2);
  copyText(item->questionText, questionText);
  item->prev = quiz.lastItem;
  if (quiz.lastItem) quiz.lastItem->next = item;
  if (!quiz.firstItem) quiz.firstItem = item;
  quiz.lastItem = item;
  return true;
}

QuizItem* quizItemAt(const Quiz& quiz, int32_t index) {
  QuizItem* item = quiz.firstItem;
  // Stopping at the item without a next gives the last one for an index past the end; a negative
  // index gives the first.
  for (int32_t n = 0; item && n < index && item->next; ++n) item = item->next;
  return item;
}

void freeQuizItems(Quiz& quiz) {
  QuizItem* item = quiz.firstItem;
  while (item) {
    // Read before the free, since the item's memory is gone after it.
    QuizItem* next = item->next;
    std::free(item);
    item = next;
  }
  quiz.firstItem = nullptr;
  quiz.lastItem = nullptr;
}
