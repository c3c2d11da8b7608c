// The one quiz record of the process and its question list. Portable: the
// GDI and window handles it holds are opaque here; only the Win32 side
// (quiz_loader.cpp) creates and deletes them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/quiz_contract.h"

constexpr int kMediaFolderSize = 512;
constexpr int kRewardCodeSlots = 100;

enum class QuizKind : int32_t { TextList = 0, Pictures = 1, Audio = 2, Video = 3 };
enum class RevealMode : int32_t { None = 0, Picture = 1, Text = 2, TextAndPicture = 3 };

struct ExtensionBlock;

// HBRUSH, HFONT and HWND as seen by portable code.
using PlatformHandle = void*;

struct QuizItem {
  char answer1[kTextSize];
  char answer2[kTextSize];
  char questionText[kTextSize];
  char explanation[kTextSize];
  QuizItem* prev;
  QuizItem* next;
};

// Loaded data may hold any value in kind, answersPerQuestion and revealMode
// (they are stored as read); every reader must cope with out-of-range values.
struct Quiz {
  QuizKind kind;
  char title[kTextSize];
  char author[kTextSize];
  char explanation[kTextSize];
  char columnLabel1[kTextSize];
  char columnLabel2[kTextSize];
  int32_t questionCount;
  int32_t answersPerQuestion;
  char rewardCodes[kRewardCodeSlots][kTextSize];
  RevealMode revealMode;
  int32_t scoreFirstAnswerOnly;
  PlatformHandle answerFont;
  PlatformHandle scoreFont;
  uint8_t backgroundRed;
  uint8_t backgroundBlue;
  uint8_t backgroundGreen;
  PlatformHandle backgroundBrush;
  PlatformHandle wrongBrush;
  PlatformHandle rightBrush;
  PlatformHandle anagramBrush;
  PlatformHandle hintBrush;
  PlatformHandle questionBrush;
  PlatformHandle headerWindow;
  char mediaFolder[kMediaFolderSize];
  QuizItem* firstItem;
  QuizItem* lastItem;
  ExtensionBlock* extensions;  // owned; none when the quiz has no extension block
};

// Copies src into a text buffer, cut to fit with its terminating zero.
void copyText(char* dst, size_t dstSize, const char* src);
template <size_t N>
void copyText(char (&dst)[N], const char* src) {
  copyText(dst, N, src);
}

// The texts and numbers that initQuiz gives (no brushes or fonts), on a
// fresh record: no items and no extensions.
void setQuizDefaults(Quiz& quiz);
// The built-in quiz's texts, numbers, colour bytes and two items (no brush).
void setBuiltInQuizContent(Quiz& quiz);
// Appends an item with an empty explanation; false when it cannot be allocated.
bool addQuizItem(Quiz& quiz, const char* answer1, const char* answer2, const char* questionText);
// The item of question index (from 0), the last item past the end, none when empty.
QuizItem* quizItemAt(const Quiz& quiz, int32_t index);
// Releases every item and leaves the list empty.
void freeQuizItems(Quiz& quiz);
// Answer boxes per question as the board, the judge, the score and the sheet
// use it: the stored answersPerQuestion when it is 2, otherwise 1, so that an
// out-of-range stored value still gives every reader the same id scheme.
inline int32_t boxesPerQuestion(const Quiz& q) { return q.answersPerQuestion == 2 ? 2 : 1; }
// The board's answer boxes, 4001 to 4000 + this (wide: questionCount is any stored value).
inline int64_t answerBoxCount(const Quiz& q) { return int64_t{q.questionCount} * boxesPerQuestion(q); }
// Windows colour value of the background bytes.
inline uint32_t backgroundColour(const Quiz& q) {
  return q.backgroundRed + 256u * q.backgroundGreen + 65536u * q.backgroundBlue;
}
