/*
 * Looks up a quiz's numbers and texts by field id, reading the record directly or through the
 * shared rules for boxes, colours, reward codes and extensions. Texts come back as pointers, many
 * of them into the record, its items or its extension block, so they must not be used after the
 * quiz is released. An unknown field gives 0 or an empty text, not an error.
 */
#include "core/quiz_fields.h"

#include "core/look_rules.h"
#include "core/quiz_extensions.h"
#include "core/score_rules.h"

using namespace quiz_field;

int fieldNumber(const Quiz& quiz, int field) {
  switch (field) {
    case kKind: return static_cast<int>(quiz.kind);
    case kQuestions: return quiz.questionCount;
    case kPerQuestion: return boxesPerQuestion(quiz);
    case kBoxes: {
      // Kept in 64 bits until clamped: a stored 2,000,000,000 questions of two answers makes
      // 4,000,000,000, too large for int. A negative count gives 0.
      const int64_t count = answerBoxCount(quiz);
      return count < 0 ? 0 : count > kMaxAnswerBoxes ? kMaxAnswerBoxes : static_cast<int>(count);
    }
    case kReveal: return static_cast<int>(quiz.revealMode);
    case kBackground: return static_cast<int>(backgroundColour(quiz));
    // The page's own rule: its labels reach 4.5:1 on any background.
    case kLabelInk: return static_cast<int>(pageLabelInk(backgroundColour(quiz)));
    default: return 0;
  }
}

const char* fieldText(const Quiz& quiz, int field, int index) {
  // Past the end this is the last item, so too large an index reads the last question's texts.
  const QuizItem* item = quizItemAt(quiz, index);
  const ExtensionBlock* extensions = quiz.extensions;
  switch (field) {
    case kTitle: return quiz.title;
    case kAuthor: return quiz.author;
    case kExplanation: return quiz.explanation;
    case kColumn1: return quiz.columnLabel1;
    case kColumn2: return quiz.columnLabel2;
    case kQuestionText: return item ? item->questionText : "";
    case kItemExplanation: return item ? item->explanation : "";
    case kCode: return rewardCodeFor(quiz, index);
    // The quiz's own link, checked again as the exe does; "" for none.
    case kLink: return extensions && isWebAddress(extensions->link) ? extensions->link : "";
    case kLinkText:
      return extensions && isWebAddress(extensions->link) && extensions->linkText ? extensions->linkText : "";
    // What the picture shows, "" when the quiz does not say.
    case kAlt:
    case kRevealAlt: {
      const char* alt = pictureAlt(extensions, index, field == kRevealAlt);
      return alt ? alt : "";
    }
    default: return "";
  }
}
