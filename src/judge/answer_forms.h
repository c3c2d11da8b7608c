// Judging a typed text against every accepted form of an answer: the
// expected answer and its variants. Portable; used by the player's answer
// boxes and by the zembo tool.
#pragma once

#include <string>
#include <vector>

#include "judge/verdict.h"

struct FormsVerdict {
  const char* word;     // one of the ten verdict words
  const char* matched;  // on "BRAVO", the form matched, as stored; otherwise none
};

// "BRAVO" when typed matches the expected answer or a variant (the first one
// it matches, the expected answer first); otherwise the best verdict over all
// the forms, best being first in the order of the verdict table.
FormsVerdict judgeAnswerForms(const char* expected, const std::vector<std::string>* variants, const char* typed,
                              Accents accents);
// True when judgeAnswerForms would say "BRAVO".
bool answerFormsMatch(const char* expected, const std::vector<std::string>* variants, const char* typed,
                      Accents accents);
