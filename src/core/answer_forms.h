// Judging a typed text against every accepted form of an answer: the
// expected answer and its variants. Portable; used by the box rules of the
// player and the web page, and by the zembo tool.
#pragma once

#include "core/verdict.h"
#include "core/quiz_extensions.h"

struct FormsVerdict {
  const char* word;            // one of the ten verdict words
  bool matched;                // "BRAVO": form holds the form matched
  char form[kJudgedTextSize];  // on a match, that form as stored; otherwise ""
};

// "BRAVO" when typed matches the expected answer or a variant (the first one
// it matches, the expected answer first); otherwise the best verdict over all
// the forms, best being first in the order of the verdict table. variants is
// a '|'-separated list, null or "" for none; a form is judged on its first 259 bytes.
FormsVerdict judgeAnswerForms(const char* expected, const char* variants, const char* typed, Accents accents);
// True when judgeAnswerForms would say "BRAVO".
bool answerFormsMatch(const char* expected, const char* variants, const char* typed, Accents accents);
