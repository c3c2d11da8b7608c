// What the page's script and the web tests take from the code instead of
// typing it again: the quiz's resource numbering, the board's box numbering,
// the format's limits, the colours both players share, and the field numbers
// and the judgement record of the judge's own entry points. One JSON text,
// built here from the core's constants; the judge exports it (web_constants)
// and the native tree writes the same text beside the tool for the tests.
#pragma once

#include "core/quiz_contract.h"
#include "core/quiz_fields.h"

// A judgement's record (web_check, web_header): these texts in this order,
// each zero-terminated: the question (from 0, -1 for none), the explanation's
// change (keep, show, clear) and its text when shown, whether the reveal
// picture shows and whether the box was rewritten (1 or 0), the box's text
// and verdict after judging, the verdict's tone (right, wrong, anagram,
// hint, or empty for none), the score and its reward code.
constexpr const char* kJudgementFields[] = {"question", "explanation", "explanationText", "reveal", "rewritten", "box",
                                            "verdict",  "tone",        "score",           "code"};
constexpr int kJudgementFieldCount = sizeof kJudgementFields / sizeof kJudgementFields[0];
constexpr int kJudgementRecordSize = kJudgementFieldCount * kTextSize;

// The JSON text (a static buffer, built on the first call).
const char* webConstantsJson();
