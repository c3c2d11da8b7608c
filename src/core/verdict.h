// The verdict word of a typed answer against an expected answer. Pure text
// logic on 8-bit Windows-1252 strings of at most 259 bytes.
#pragma once

#include <cstddef>

#include "core/quiz_contract.h"

namespace verdict {
constexpr const char* kBravo = "BRAVO";
constexpr const char* kAnagram = "Anagramme";
constexpr const char* kAlmost = "Quasiment";
constexpr const char* kNearly = "Presque";
constexpr const char* kTooLong = "Trop long";
constexpr const char* kTooShort = "Trop court";
constexpr const char* kNotFar = "pas loin";
constexpr const char* kSomeIdea = "y a de l'id\xE9"
                                  "e";
constexpr const char* kWrong = "FAUX";
constexpr const char* kEmpty = "?";
}  // namespace verdict

// Whether a quiz tells accented letters from their base letters (the
// default) or takes every accented letter as its base letter.
enum class Accents { Count, Ignore };

// Returns one of the ten words above (a static string). Inputs are unchanged;
// longer inputs are judged on their first 259 bytes.
const char* judgeAnswer(const char* expected, const char* typed, Accents accents = Accents::Count);

// True when judgeAnswer would say "BRAVO": the same comparison, without the
// hints. Whoever asks whether a text is right asks here.
bool answerMatches(const char* expected, const char* typed, Accents accents = Accents::Count);

// The form in which both texts are compared: the first 259 bytes, blanks
// around them removed, accents taken off when ignored (foldAccents), letter
// case folded (foldCase). Every comparison of answers goes through it;
// nothing else decides what "the same answer" is.
constexpr size_t kJudgedTextSize = kTextSize;
void judgedForm(char (&out)[kJudgedTextSize], const char* text, Accents accents = Accents::Count);

// The base letters of an accented letter or ligature of Windows-1252 ("e"
// for 0xE9, "oe" for 0x9C, "ss" for 0xDF); none for any other byte.
const char* baseLetters(unsigned char c);
// In place: every accented letter replaced by its base letters; a text that
// grows past 259 bytes keeps its first 259.
void foldAccents(char (&s)[kJudgedTextSize]);

void trimBlanks(char* s);
// In place: every small letter of Windows-1252 becomes its capital (a-z, the
// accented letters, s and z with caron, oe, y with diaeresis). Accents stay;
// sharp s and micro, which have no capital in the code page, stay as they are.
void foldCase(char* s);
int editDistance(const char* a, const char* b);
void sortLetters(char* s);
// 2 when the expected answer occurs in the longer-or-equal typed text, -2
// when the shorter typed text occurs in the expected answer, 0 otherwise;
// the sign alone (1 or -1) when the shorter text is empty.
int testContainment(const char* expected, const char* typed);
