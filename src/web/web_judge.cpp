// The web player's WebAssembly entry points: the quiz record parsed from its
// decoded blocks (the extension block among them), and a board of box texts and verdicts judged by the same
// rules as the exe's. Texts cross as zero-terminated Windows-1252 bytes in
// the module's memory; the page encodes and decodes them.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/box_rules.h"
#include "core/score_rules.h"
#include "core/verdict.h"
#include "core/quiz_data.h"
#include "core/quiz_extensions.h"
#include "core/quiz_record.h"
#include "core/sheet_lines.h"

#define WEB_EXPORT(name) extern "C" __attribute__((export_name(name)))

namespace {

// 255 questions (one byte of the definition) of at most two answers.
constexpr int kMaxBoxes = 512;

Quiz theQuiz;                     // the one quiz record of the page
char boxTexts[kMaxBoxes][kTextSize];  // answer box k's text at [k - 1]
const char* verdicts[kMaxBoxes];  // answer box k's verdict word at [k - 1]
BoxJudgement lastJudgement;       // what the last web_check decided
char score[32];                   // the header's score text
int takingText[kMaxBoxes];        // the boxes the last web_fill found, in box order
int takingCount;                  // how many

int boxCount() {
  const int64_t count = answerBoxCount(theQuiz);
  return count < 0 ? 0 : count > kMaxBoxes ? kMaxBoxes : static_cast<int>(count);
}

int slotOf(int boxId) {
  const int k = boxId - 4000;
  return k >= 1 && k <= boxCount() ? k - 1 : -1;
}

struct PageBoard : BoardView {
  bool boxText(int boxId, char (&text)[kTextSize]) const override {
    const int slot = slotOf(boxId);
    if (slot < 0) return false;
    copyText(text, boxTexts[slot]);
    return true;
  }
  bool verdictIsBravo(int boxId) const override {
    const int slot = slotOf(boxId);
    return slot >= 0 && std::strcmp(verdicts[slot], verdict::kBravo) == 0;
  }
};

void updateScore() {
  PageBoard board;
  formatScoreText(theQuiz, solvedQuestions(theQuiz, board), score);
}

enum TextField { kTitle, kAuthor, kExplanation, kColumn1, kColumn2, kQuestionText, kItemExplanation, kCode, kLink, kLinkText };
enum NumberField { kKind, kQuestions, kPerQuestion, kBoxes, kReveal, kBackground, kSolved };

}  // namespace

WEB_EXPORT("web_alloc") void* webAlloc(uint32_t size) { return std::malloc(size ? size : 1); }
WEB_EXPORT("web_free") void webFree(void* p) { std::free(p); }

// The decoded definition and reward codes; 1 when the definition was whole.
WEB_EXPORT("web_load") int webLoad(const uint8_t* definition, uint32_t definitionSize, const uint8_t* codes,
                                   uint32_t codesSize) {
  freeQuizItems(theQuiz);
  freeQuizExtensions(theQuiz);
  setQuizDefaults(theQuiz);
  const bool whole = parseQuizDefinition(definition, definitionSize, theQuiz);
  parseRewardCodes(codes, codesSize, theQuiz);
  for (int k = 0; k < kMaxBoxes; ++k) {
    boxTexts[k][0] = '\0';
    verdicts[k] = verdict::kEmpty;
  }
  updateScore();
  return whole ? 1 : 0;
}

// The decoded extension block (after web_load), read by the exe's own parser:
// damaged, or with nothing this reader knows, the quiz has no extensions.
WEB_EXPORT("web_load_extensions") void webLoadExtensions(const uint8_t* block, uint32_t size) {
  freeQuizExtensions(theQuiz);
  ExtensionBlock* extensions = parseExtensionBlock(block, size);
  if (extensions && extensions->empty()) {
    freeExtensionBlock(extensions);
    extensions = nullptr;
  }
  theQuiz.extensions = extensions;
}

WEB_EXPORT("web_number") int webNumber(int field) {
  switch (field) {
    case kKind: return static_cast<int>(theQuiz.kind);
    case kQuestions: return theQuiz.questionCount;
    case kPerQuestion: return boxesPerQuestion(theQuiz);
    case kBoxes: return boxCount();
    case kReveal: return static_cast<int>(theQuiz.revealMode);
    case kBackground: return static_cast<int>(backgroundColour(theQuiz));
    case kSolved: {
      PageBoard board;
      return solvedQuestions(theQuiz, board);
    }
    default: return 0;
  }
}

// A text of the quiz; index is the question (from 0) or the score (from 1).
WEB_EXPORT("web_text") const char* webText(int field, int index) {
  const QuizItem* item = quizItemAt(theQuiz, index);
  const ExtensionBlock* extensions = theQuiz.extensions;
  switch (field) {
    case kTitle: return theQuiz.title;
    case kAuthor: return theQuiz.author;
    case kExplanation: return theQuiz.explanation;
    case kColumn1: return theQuiz.columnLabel1;
    case kColumn2: return theQuiz.columnLabel2;
    case kQuestionText: return item ? item->questionText : "";
    case kItemExplanation: return item ? item->explanation : "";
    case kCode: return rewardCodeFor(theQuiz, index);
    // The quiz's own link, checked again as the exe does; "" for none.
    case kLink: return extensions && isWebAddress(extensions->link) ? extensions->link : "";
    case kLinkText: return extensions && isWebAddress(extensions->link) && extensions->linkText ? extensions->linkText : "";
    default: return "";
  }
}

WEB_EXPORT("web_set_box") void webSetBox(int boxId, const char* text) {
  const int slot = slotOf(boxId);
  if (slot >= 0) copyText(boxTexts[slot], text ? text : "");
}

WEB_EXPORT("web_box") const char* webBox(int boxId) {
  const int slot = slotOf(boxId);
  return slot >= 0 ? boxTexts[slot] : "";
}

WEB_EXPORT("web_verdict") const char* webVerdict(int boxId) {
  const int slot = slotOf(boxId);
  return slot >= 0 ? verdicts[slot] : "";
}

// Judges a box: its verdict and text are then read back with web_verdict and
// web_box, the reveals with web_last; the score is recounted.
WEB_EXPORT("web_check") void webCheck(int boxId) {
  PageBoard board;
  lastJudgement = judgeBox(theQuiz, board, boxId);
  const int slot = slotOf(boxId);
  if (slot >= 0 && lastJudgement.question >= 0) {
    if (lastJudgement.rewrite) copyText(boxTexts[slot], lastJudgement.stored);
    verdicts[slot] = lastJudgement.verdict;
  }
  updateScore();
}

// The last judgement: 0 question (from 0, -1 none), 1 explanation change
// (0 keep, 1 show, 2 clear), 2 reveal picture, 3 box rewritten.
WEB_EXPORT("web_last") int webLast(int field) {
  switch (field) {
    case 0: return lastJudgement.question;
    case 1: return static_cast<int>(lastJudgement.explanation);
    case 2: return lastJudgement.revealPicture ? 1 : 0;
    case 3: return lastJudgement.rewrite ? 1 : 0;
    default: return 0;
  }
}

WEB_EXPORT("web_score") const char* webScore() { return score; }

// F1: how many boxes the text of box fromBoxId (set with web_set_box) goes
// into; their ids are read with web_filled. Nothing is changed here.
WEB_EXPORT("web_fill") int webFill(int fromBoxId) {
  PageBoard board;
  takingCount = boxesTakingText(theQuiz, board, fromBoxId, takingText, kMaxBoxes);
  return takingCount;
}

WEB_EXPORT("web_filled") int webFilled(int n) { return n >= 0 && n < takingCount ? takingText[n] : 0; }

// Fills every box with the next line of an answer sheet, as the exe reads it.
WEB_EXPORT("web_read_sheet") void webReadSheet(const uint8_t* data, uint32_t size) {
  uint32_t position = 0;
  for (int k = 0; k < boxCount(); ++k) {
    char line[260];
    readSheetLine(data, size, &position, line);
    copyText(boxTexts[k], line);
  }
}

// The verdict of one text against another, for the judge's own tests.
WEB_EXPORT("web_judge") const char* webJudge(const char* expected, const char* typed) {
  return judgeAnswer(expected, typed);
}
