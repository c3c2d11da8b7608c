// The verdict over an answer's accepted forms.
#include "core/answer_forms.h"

#include <cstring>

namespace {

// The verdict words from best to worst.
constexpr const char* kVerdictOrder[] = {
    verdict::kBravo,    verdict::kAnagram, verdict::kAlmost,   verdict::kNearly, verdict::kTooLong,
    verdict::kTooShort, verdict::kNotFar,  verdict::kSomeIdea, verdict::kWrong,  verdict::kEmpty,
};

// Compares the words by content, not by address. The best word has rank 0, the last one 9, and a
// word not in the list gets 10, behind them all.
size_t rankOf(const char* word) {
  size_t rank = 0;
  for (const char* w : kVerdictOrder) {
    if (std::strcmp(w, word) == 0) return rank;
    ++rank;
  }
  return rank;
}

// The form of list that starts at from, cut to 259 bytes; where the next starts (null after the last).
const char* nextForm(const char* from, char (&form)[kJudgedTextSize]) {
  size_t n = 0;
  const char* c = from;
  // The scan goes on to the separator even when form is full, so the rest of a long form is
  // skipped and not taken for the next one.
  for (; *c && *c != kFormSeparator; ++c)
    if (n + 1 < kJudgedTextSize) form[n++] = *c;
  form[n] = '\0';
  return *c ? c + 1 : nullptr;
}

void copyForm(char (&out)[kJudgedTextSize], const char* text) {
  size_t n = 0;
  while (text[n] && n + 1 < kJudgedTextSize) {
    out[n] = text[n];
    ++n;
  }
  out[n] = '\0';
}

}  // namespace

// The expected answer goes first, so its form is the one reported when a variant would match as
// well. Without a match, form stays empty and word is the best verdict found.
FormsVerdict judgeAnswerForms(const char* expected, const char* variants, const char* typed, Accents accents) {
  FormsVerdict result{judgeAnswer(expected, typed, accents), false, ""};
  if (std::strcmp(result.word, verdict::kBravo) == 0) {
    result.matched = true;
    copyForm(result.form, expected);
    return result;
  }
  // Null and empty variants both mean that there are none, so no empty form is judged.
  for (const char* at = variants && *variants ? variants : nullptr; at;) {
    char form[kJudgedTextSize];
    at = nextForm(at, form);
    const char* word = judgeAnswer(form, typed, accents);
    if (std::strcmp(word, verdict::kBravo) == 0) {
      result.word = word;
      result.matched = true;
      copyForm(result.form, form);
      return result;
    }
    // Strictly better only, so the earlier word stays on a tie. If the expected answer gives
    // kNearly (3) and a variant kAlmost (2), the result is kAlmost, with matched still false.
    if (rankOf(word) < rankOf(result.word)) result.word = word;
  }
  return result;
}

// Tries the forms in the same order as judgeAnswerForms, but stops at the first match and ranks
// nothing.
bool answerFormsMatch(const char* expected, const char* variants, const char* typed, Accents accents) {
  if (answerMatches(expected, typed, accents)) return true;
  for (const char* at = variants && *variants ? variants : nullptr; at;) {
    char form[kJudgedTextSize];
    at = nextForm(at, form);
    if (answerMatches(form, typed, accents)) return true;
  }
  return false;
}
