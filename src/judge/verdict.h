// The verdict word of a typed answer against an expected answer. Pure text
// logic on 8-bit Windows-1252 strings of at most 259 bytes.
#pragma once

namespace verdict {
constexpr const char* kBravo = "BRAVO";
constexpr const char* kAnagram = "Anagramme";
constexpr const char* kAlmost = "Quasiment";
constexpr const char* kNearly = "Presque";
constexpr const char* kTooLong = "Trop long";
constexpr const char* kTooShort = "Trop court";
constexpr const char* kNotFar = "pas loin";
constexpr const char* kSomeIdea = "y a de l'id\xE9" "e";
constexpr const char* kWrong = "FAUX";
constexpr const char* kEmpty = "?";
}  // namespace verdict

// Returns one of the ten words above (a static string). Inputs are unchanged;
// longer inputs are judged on their first 259 bytes.
const char* judgeAnswer(const char* expected, const char* typed);

void trimBlanks(char* s);
void toUpperAscii(char* s);
int editDistance(const char* a, const char* b);
void sortLetters(char* s);
// 2, -2 or 0; the sign alone when the shorter text is empty. The arguments are
// working copies and may come back exchanged.
int testContainment(char* expected, char* typed);
