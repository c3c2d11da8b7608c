// Control identifiers, resource numbers and the board's id scheme, in one
// place: the judge, the score, the answer boxes, the colours, the answer
// sheet and the media player all find controls by these numbers.
#pragma once

#include "core/quiz_contract.h"

// Board (question i from 1, answer box k from 1 to N*M).
constexpr int kNumberLabelId = 153;
constexpr int kColumnLabelId = 156;
constexpr int kQuestionTextId = 3000;
constexpr int kPlayButtonBase = 6000;  // + i
constexpr int kStopButtonBase = 7000;  // + i
constexpr int kPictureBase = 9900;     // + i
constexpr int kMediaHostId = 9900;

// Header bar.
constexpr int kLinkLabelId = 24;
constexpr int kByLabelId = 25;
constexpr int kAuthorLabelId = 26;
constexpr int kSaveButtonId = 27;
constexpr int kExplanationLabelId = 28;
constexpr int kTitleLabelId = 29;
constexpr int kCodeEditId = 30;
constexpr int kCodeLabelId = 31;
constexpr int kScoreLabelId = 32;
constexpr int kRuleUnderScoreId = 120;
constexpr int kRuleLeftId = 121;
constexpr int kRuleRightId = 122;

// Main window.
constexpr int kVersionLabelId = 8000;
