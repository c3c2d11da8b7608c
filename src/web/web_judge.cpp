// The web player's WebAssembly entry points: the quiz record parsed from its
// blocks as the exe stores them (decoded here by the exe's codec) or already
// decoded (the extension block among them), and a board of box texts
// and verdicts judged by the same rules as the exe's. Texts cross as
// zero-terminated Windows-1252 bytes in the module's memory; the page encodes
// and decodes them. A judgement crosses as one record (web_constants.h).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/box_rules.h"
#include "core/format_text.h"
#include "core/look_rules.h"
#include "core/lzw.h"
#include "core/message_seam.h"
#include "core/score_rules.h"
#include "core/verdict.h"
#include "core/quiz_data.h"
#include "core/quiz_extensions.h"
#include "core/quiz_fields.h"
#include "core/quiz_record.h"
#include "core/sheet_lines.h"
#include "web/web_constants.h"

#define WEB_EXPORT(name) extern "C" __attribute__((export_name(name)))

namespace {

// 255 questions (one byte of the definition) of at most two answers.
constexpr int kMaxBoxes = kMaxAnswerBoxes;

Quiz theQuiz;                            // the one quiz record of the page
char boxTexts[kMaxBoxes][kTextSize];     // answer box k's text at [k - 1]
const char* verdicts[kMaxBoxes];         // answer box k's verdict word at [k - 1]
char score[32];                          // the header's score text
char record[kJudgementRecordSize];       // the last judgement, as the page reads it
char sheetLines[kMaxBoxes * kTextSize];  // the last sheet read, a zero-terminated line per box
int takingText[kMaxBoxes];               // the boxes the last web_fill found, in box order
int takingCount;                         // how many

int boxCount() { return fieldNumber(theQuiz, quiz_field::kBoxes); }

int slotOf(int boxId) {
  const int k = boxId - kAnswerBoxBase;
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

const char* toneName(const char* word) {
  switch (verdictTone(word)) {
    case VerdictTone::Right: return "right";
    case VerdictTone::Wrong: return "wrong";
    case VerdictTone::Anagram: return "anagram";
    case VerdictTone::Hint: return "hint";
    default: return "";
  }
}

const char* explanationName(ExplanationChange change) {
  switch (change) {
    case ExplanationChange::Show: return "show";
    case ExplanationChange::Clear: return "clear";
    default: return "keep";
  }
}

// The fields of kJudgementFields in their order, each with its zero.
const char* writeRecord(const BoxJudgement& judgement, int slot) {
  PageBoard board;
  const int solved = solvedQuestions(theQuiz, board);
  char question[16];
  formatText(question, sizeof question, "%d", judgement.question);
  const char* values[] = {
      question,
      explanationName(judgement.explanation),
      judgement.explanation == ExplanationChange::Show ? judgement.explanationText : "",
      judgement.revealPicture ? "1" : "0",
      judgement.rewrite ? "1" : "0",
      slot >= 0 ? boxTexts[slot] : "",
      slot >= 0 ? verdicts[slot] : "",
      slot >= 0 ? toneName(verdicts[slot]) : "",
      score,
      rewardCodeFor(theQuiz, solved),
  };
  static_assert(sizeof values / sizeof values[0] == kJudgementFieldCount, "one value per field");
  size_t at = 0;
  for (const char* value : values) {
    // Every value is a text of the quiz or the board, so the record holds them all.
    size_t length = std::strlen(value);
    if (length > kMaxTextLength) length = kMaxTextLength;
    std::memcpy(record + at, value, length);
    record[at + length] = '\0';
    at += length + 1;
  }
  return record;
}

}  // namespace

// The module's message seam: the codec's one message (no memory) has no box
// to go to here; web_load_stored says the failure and the page shows it.
void showMessage(const char*, const char*) {}

// The numbering, limits, colours and field numbers the page takes from here.
WEB_EXPORT("web_constants") const char* webConstants() { return webConstantsJson(); }

// Null (address 0, where the module keeps its own data) when the module's
// fixed memory cannot hold size bytes: the page must check before writing.
WEB_EXPORT("web_alloc") void* webAlloc(uint32_t size) { return std::malloc(size ? size : 1); }
WEB_EXPORT("web_free") void webFree(void* p) { std::free(p); }

// The decoded definition and reward codes; 1 when the definition was whole.
WEB_EXPORT("web_load")
int webLoad(const uint8_t* definition, uint32_t definitionSize, const uint8_t* codes, uint32_t codesSize) {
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

namespace {

// A stored block decoded, released when it goes out of scope; empty when the
// block is absent or anything but a complete decode.
struct DecodedBlock {
  uint8_t* bytes = nullptr;
  uint32_t size = 0;
  bool whole = false;
  DecodedBlock(const uint8_t* block, uint32_t blockSize) {
    if (!block || blockSize == 0 || blockSize > static_cast<uint32_t>(kLzwMaxInput)) return;
    int32_t reported = 0;
    const LzwResult result = lzwDecode(block, static_cast<int32_t>(blockSize), &bytes, &reported);
    const int32_t length = decodedLength(reported);
    whole = result == LzwResult::Ok && bytes && length >= 0;
    if (whole) size = static_cast<uint32_t>(length);
  }
  DecodedBlock(const DecodedBlock&) = delete;
  DecodedBlock& operator=(const DecodedBlock&) = delete;
  ~DecodedBlock() {
    if (bytes) lzwFree(bytes);
  }
};

}  // namespace

// The three blocks as the exe stores them (extensions of size 0: none),
// decoded and loaded as web_load and web_load_extensions do: 1 when the
// definition was whole, 0 when it parsed only in part, -1 when the definition
// or the codes do not decode (the quiz is damaged). Extensions that do not
// decode leave the quiz without any, as in the exe.
WEB_EXPORT("web_load_stored")
int webLoadStored(const uint8_t* definition, uint32_t definitionSize, const uint8_t* codes, uint32_t codesSize,
                  const uint8_t* extensions, uint32_t extensionsSize) {
  const DecodedBlock plainDefinition(definition, definitionSize), plainCodes(codes, codesSize);
  if (!plainDefinition.whole || !plainCodes.whole) {
    webLoad(nullptr, 0, nullptr, 0);
    return -1;
  }
  const int whole = webLoad(plainDefinition.bytes, plainDefinition.size, plainCodes.bytes, plainCodes.size);
  const DecodedBlock plainExtensions(extensions, extensionsSize);
  if (plainExtensions.whole) webLoadExtensions(plainExtensions.bytes, plainExtensions.size);
  return whole;
}

WEB_EXPORT("web_number") int webNumber(int field) {
  if (field != quiz_field::kSolved) return fieldNumber(theQuiz, field);
  PageBoard board;
  return solvedQuestions(theQuiz, board);
}

// A text of the quiz; index is the question (from 0) or the score (from 1).
WEB_EXPORT("web_text") const char* webText(int field, int index) { return fieldText(theQuiz, field, index); }

// Judges a box, with text as its new text (none: the text it holds), as
// checkAnswer does: the box rewritten, its verdict, the reveals, and the
// score recounted. Gives the judgement's record.
WEB_EXPORT("web_check") const char* webCheck(int boxId, const char* text) {
  const int slot = slotOf(boxId);
  if (slot < 0) return writeRecord(BoxJudgement{}, -1);
  if (text) copyText(boxTexts[slot], text);
  PageBoard board;
  const BoxJudgement judgement = judgeBox(theQuiz, board, boxId);
  if (judgement.question >= 0) {
    if (judgement.rewrite) copyText(boxTexts[slot], judgement.stored);
    verdicts[slot] = judgement.verdict;
  }
  updateScore();
  return writeRecord(judgement, slot);
}

// The header as it stands (the score and its code), as a record that judged nothing.
WEB_EXPORT("web_header") const char* webHeader() { return writeRecord(BoxJudgement{}, -1); }

// F1: how many boxes the text goes into when typed in box fromBoxId (the
// box itself is not changed); their ids are read with web_filled.
WEB_EXPORT("web_fill") int webFill(int fromBoxId, const char* text) {
  const int slot = slotOf(fromBoxId);
  if (slot < 0) return takingCount = 0;
  if (text) copyText(boxTexts[slot], text);
  PageBoard board;
  takingCount = boxesTakingText(theQuiz, board, fromBoxId, takingText, kMaxBoxes);
  return takingCount;
}

WEB_EXPORT("web_filled") int webFilled(int n) { return n >= 0 && n < takingCount ? takingText[n] : 0; }

// An answer sheet's first lines, one per box, each a zero-terminated text, as
// the exe reads its sheet into its boxes (what fits); the boxes are left as
// they are. No data (an allocation the page could not make) reads as empty.
WEB_EXPORT("web_sheet_lines") const char* webSheetLines(const uint8_t* data, uint32_t size) {
  if (!data) size = 0;
  uint32_t position = 0;
  size_t at = 0;
  for (int k = 0; k < boxCount(); ++k) {
    char line[kTextSize];
    readSheetLine(data, size, &position, line);
    const size_t length = std::strlen(line);
    std::memcpy(sheetLines + at, line, length + 1);
    at += length + 1;
  }
  return sheetLines;
}

// The verdict of one text against another, for the judge's own tests.
WEB_EXPORT("web_judge") const char* webJudge(const char* expected, const char* typed) {
  return judgeAnswer(expected, typed);
}
