// The verdict over an answer's accepted forms.
#include "judge/answer_forms.h"

#include <cstring>

namespace {

// The verdict words from best to worst.
constexpr const char* kVerdictOrder[] = {
    verdict::kBravo,   verdict::kAnagram, verdict::kAlmost,   verdict::kNearly, verdict::kTooLong,
    verdict::kTooShort, verdict::kNotFar, verdict::kSomeIdea, verdict::kWrong,  verdict::kEmpty,
};

// Smaller is better: Presque gives 3 and FAUX 8; a word outside the table gives 10, behind all of
// them.
size_t rankOf(const char* word) {
  size_t rank = 0;
  for (const char* w : kVerdictOrder) {
    if (std::strcmp(w, word) == 0) return rank;
    ++rank;
  }
  return rank;
}

}  // namespace

FormsVerdict judgeAnswerForms(const char* expected, const std::vector<std::string>* variants, const char* typed,
                              Accents accents) {
  const char* best = judgeAnswer(expected, typed, accents);
  if (std::strcmp(best, verdict::kBravo) == 0) return {best, expected};
  if (!variants) return {best, nullptr};
  for (const std::string& form : *variants) {
    const char* word = judgeAnswer(form.c_str(), typed, accents);
    // The returned pointer aims into the caller's vector, so it lasts only while that string stays
    // alive and unchanged.
    if (std::strcmp(word, verdict::kBravo) == 0) return {word, form.c_str()};
    // Strictly lower, so Presque after FAUX takes over, while a tie keeps the word already held.
    if (rankOf(word) < rankOf(best)) best = word;
  }
  return {best, nullptr};
}

bool answerFormsMatch(const char* expected, const std::vector<std::string>* variants, const char* typed,
                      Accents accents) {
  // A form is set only beside BRAVO, so a non-null pointer is enough to tell a match.
  return judgeAnswerForms(expected, variants, typed, accents).matched != nullptr;
}
