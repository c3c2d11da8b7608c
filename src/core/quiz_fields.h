// The quiz's numbers and texts by field, as a page's script asks for them:
// the web judge answers from its record, and the tool writes the first
// screen's into each page, so that the page shows it before its judge runs.
#pragma once

#include "core/quiz_record.h"

namespace quiz_field {

enum Text {
  kTitle,
  kAuthor,
  kExplanation,
  kColumn1,
  kColumn2,
  kQuestionText,
  kItemExplanation,
  kCode,
  kLink,
  kLinkText,
  kAlt,
  kRevealAlt,
  kTextFieldCount
};
enum Number { kKind, kQuestions, kPerQuestion, kBoxes, kReveal, kBackground, kLabelInk, kSolved, kNumberFieldCount };

}  // namespace quiz_field

// A number of the quiz; kSolved, which the board decides, is 0 here.
int fieldNumber(const Quiz& quiz, int field);
// A text of the quiz; index is the question (from 0) or the score (from 1).
// Never null; "" for an unknown field.
const char* fieldText(const Quiz& quiz, int field, int index);
