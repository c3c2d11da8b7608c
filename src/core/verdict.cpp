// Verdict words of typed answers: exact match, anagram, edit distance,
// containment and likeness, tested in a fixed order.
#include "core/verdict.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr size_t kMaxText = kMaxTextLength;  // the buffers of the record and the boxes

size_t boundedLength(const char* s) {
  size_t n = 0;
  while (n < kMaxText && s[n] != '\0') ++n;
  return n;
}

void copyBounded(char (&dst)[kMaxText + 1], const char* src) {
  size_t n = src ? boundedLength(src) : 0;
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

// The capital of each small letter of Windows-1252. a-z and 0xE0-0xFE sit
// 0x20 above their capitals, except the division sign 0xF7 beside the
// multiplication sign 0xD7; the four others are scattered.
unsigned char capitalOf(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;  // s with caron
    case 0x9C: return 0x8C;  // oe ligature
    case 0x9E: return 0x8E;  // z with caron
    case 0xFF: return 0x9F;  // y with diaeresis
    default: return c;
  }
}

// Base letters of the accented letters and ligatures of Windows-1252, by
// byte from 0x80; null where the byte is no such letter. The one table of
// accents ignored, for every comparison.
// clang-format off
constexpr const char* kBaseLetters[128] = {
    // 0x80: euro, -, quote, f with hook, quotes, dagger, ..., S caron, <, OE, -, Z caron, -
    nullptr, nullptr, nullptr, "f", nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, "S", nullptr, "OE", nullptr, "Z", nullptr,
    // 0x90: quotes, dashes, tilde, trade mark, s caron, >, oe, -, z caron, Y diaeresis
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, "s", nullptr, "oe", nullptr, "z", "Y",
    // 0xA0 to 0xBF: signs and symbols, none a letter with an accent
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    // 0xC0: A grave ... I diaeresis
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    // 0xD0: Eth, N tilde, O grave ... O diaeresis, times, O stroke, U grave ... Y acute, Thorn, sharp s
    "D", "N", "O", "O", "O", "O", "O", nullptr, "O", "U", "U", "U", "U", "Y", "TH", "ss",
    // 0xE0: a grave ... i diaeresis
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    // 0xF0: eth, n tilde, o grave ... o diaeresis, division, o stroke, u grave ... y acute, thorn, y diaeresis
    "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "y",
};
// clang-format on

// The percentages are single-precision quotients compared unrounded, as the
// verdicts have always been worked out; for lengths up to 259 they agree with
// 10*lb > 7*la, 2*lb > la and L > 5*d.
bool percentAbove(float part, float whole, float limit) { return 100.0f * part / whole > limit; }

}  // namespace

void trimBlanks(char* s) {
  size_t length = std::strlen(s);
  size_t start = 0;
  while (start < length && s[start] == ' ') ++start;
  size_t end = length;
  while (end > start && s[end - 1] == ' ') --end;
  std::memmove(s, s + start, end - start);
  s[end - start] = '\0';
}

void foldCase(char* s) {
  for (; *s; ++s) *s = static_cast<char>(capitalOf(static_cast<unsigned char>(*s)));
}

const char* baseLetters(unsigned char c) { return c < 0x80 ? nullptr : kBaseLetters[c - 0x80]; }

void foldAccents(char (&s)[kJudgedTextSize]) {
  char folded[kJudgedTextSize];
  size_t at = 0;
  for (const char* p = s; *p && at < kMaxText; ++p) {
    const char* base = baseLetters(static_cast<unsigned char>(*p));
    if (!base) {
      folded[at++] = *p;
      continue;
    }
    for (; *base && at < kMaxText; ++base) folded[at++] = *base;
  }
  folded[at] = '\0';
  std::memcpy(s, folded, at + 1);
}

void judgedForm(char (&out)[kJudgedTextSize], const char* text, Accents accents) {
  static_assert(kJudgedTextSize == kMaxText + 1, "the judged form is one text buffer");
  copyBounded(out, text);
  trimBlanks(out);
  if (accents == Accents::Ignore) foldAccents(out);
  foldCase(out);
}

// Two rows of the (la + 1) x (lb + 1) table are enough for its last cell, and
// keep the call's working storage small on a window procedure's stack.
// Texts are taken to their first 259 bytes, the most a row holds.
int editDistance(const char* a, const char* b) {
  size_t la = boundedLength(a);
  size_t lb = boundedLength(b);
  if (la == 0) return static_cast<int>(lb);
  if (lb == 0) return static_cast<int>(la);
  int rows[2][kMaxText + 1];
  int* previous = rows[0];
  int* row = rows[1];
  for (size_t j = 0; j <= lb; ++j) previous[j] = static_cast<int>(j);
  for (size_t i = 1; i <= la; ++i) {
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= lb; ++j) {
      int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      int best = previous[j] + 1;
      if (row[j - 1] + 1 < best) best = row[j - 1] + 1;
      if (previous[j - 1] + cost < best) best = previous[j - 1] + cost;
      row[j] = best;
    }
    int* done = previous;
    previous = row;
    row = done;
  }
  return previous[lb];
}

void sortLetters(char* s) {
  size_t counts[256] = {};
  size_t length = std::strlen(s);
  for (size_t i = 0; i < length; ++i) ++counts[static_cast<unsigned char>(s[i])];
  size_t at = 0;
  for (size_t byte = 1; byte < 256; ++byte)
    for (size_t n = 0; n < counts[byte]; ++n) s[at++] = static_cast<char>(byte);
}

// Any occurrence of the shorter text in the longer one counts, overlapping
// a partial match or not (AAB is in XXAAAB).
int testContainment(const char* expected, const char* typed) {
  const size_t m = std::strlen(expected);
  const size_t n = std::strlen(typed);
  const bool typedIsShorter = n < m;
  const char* pattern = typedIsShorter ? typed : expected;
  const char* text = typedIsShorter ? expected : typed;
  const int sign = typedIsShorter ? -1 : 1;
  if (*pattern == '\0') return sign;
  return std::strstr(text, pattern) ? 2 * sign : 0;
}

bool answerMatches(const char* expected, const char* typed, Accents accents) {
  char e[kJudgedTextSize];
  char t[kJudgedTextSize];
  judgedForm(e, expected, accents);
  judgedForm(t, typed, accents);
  return t[0] != '\0' && std::strcmp(e, t) == 0;
}

const char* judgeAnswer(const char* expected, const char* typed, Accents accents) {
  char e[kJudgedTextSize];
  char t[kJudgedTextSize];
  judgedForm(e, expected, accents);
  judgedForm(t, typed, accents);
  if (t[0] == '\0') return verdict::kEmpty;

  int la = static_cast<int>(std::strlen(e));
  int lb = static_cast<int>(std::strlen(t));
  int d = editDistance(e, t);
  if (d == 0) return verdict::kBravo;

  char sortedE[kMaxText + 1];
  char sortedT[kMaxText + 1];
  std::memcpy(sortedE, e, sizeof e);
  std::memcpy(sortedT, t, sizeof t);
  sortLetters(sortedE);
  sortLetters(sortedT);
  if (std::strcmp(sortedE, sortedT) == 0) return verdict::kAnagram;
  if (d == 1) return verdict::kAlmost;
  if (d == 2) return verdict::kNearly;

  int containment = testContainment(e, t);
  if (containment == 2) return verdict::kTooLong;
  if (containment == -2) {
    if (la <= 9) return verdict::kWrong;
    if (percentAbove(static_cast<float>(lb), static_cast<float>(la), 70.0f)) return verdict::kTooShort;
    if (percentAbove(static_cast<float>(lb), static_cast<float>(la), 50.0f)) return verdict::kNotFar;
    return verdict::kWrong;
  }
  int longer = la > lb ? la : lb;
  if (percentAbove(static_cast<float>(longer - d), static_cast<float>(longer), 80.0f)) return verdict::kSomeIdea;
  return verdict::kWrong;
}
