// The constants' JSON text. Names are the page's; every value comes from the
// core's headers or from the entry points' enums.
#include "web/web_constants.h"

#include <cstddef>
#include <cstdint>

#include "core/format_text.h"
#include "core/look_rules.h"
#include "core/quiz_contract.h"
#include "core/quiz_record.h"
#include "core/score_rules.h"

namespace {

// Big enough for every entry below; a cut text would fail to parse, loudly.
constexpr size_t kJsonSize = 3072;

// Builds the text by appending to one fixed buffer. length is the write position and stays at or
// below kJsonSize - 1, and first tells whether the next key opens its object and so goes without a
// comma.
struct Json {
  char text[kJsonSize];
  size_t length = 0;
  bool first = true;

  // The part goes through "%s", so a percent sign in it is plain text.
  void raw(const char* part) {
    const int n = formatText(text + length, kJsonSize - length, "%s", part);
    // A negative result leaves the position where it was. A sum of 3072 or more is held at 3071,
    // so the next call still gets a room of at least one byte and kJsonSize - length cannot wrap
    // below zero.
    length = n < 0 ? length : length + static_cast<size_t>(n) < kJsonSize ? length + n : kJsonSize - 1;
  }
  void key(const char* name) {
    raw(first ? "\"" : ",\"");
    raw(name);
    raw("\":");
    first = false;
  }
  // The value is narrowed to int before printing, so it must fit one; the tables' values are int
  // already.
  void number(const char* name, long long value) {
    char digits[24];
    formatText(digits, sizeof digits, "%d", static_cast<int>(value));
    key(name);
    raw(digits);
  }
  // The value is copied without escaping, so it must hold no quote, backslash or control
  // character.
  void string(const char* name, const char* value) {
    key(name);
    raw("\"");
    raw(value);
    raw("\"");
  }
  // A colour as [red, green, blue].
  void colour(const char* name, uint32_t value) {
    char rgb[24];
    // Red is the lowest byte: 0xFF8000 gives [0,128,255].
    formatText(rgb, sizeof rgb, "[%u,%u,%u]", value & 0xFFu, (value >> 8) & 0xFFu, (value >> 16) & 0xFFu);
    key(name);
    raw(rgb);
  }
  void open(const char* name) {
    key(name);
    raw("{");
    // The first key inside the braces must have no comma before it.
    first = true;
  }
  void close() {
    raw("}");
    // The closed object is itself an entry of the one around it, so the next key there needs a
    // comma, even if this object was empty. That is why one flag serves every depth.
    first = false;
  }
};

struct Named {
  const char* name;
  int value;
};

// These go straight into the outermost object, so their names must differ from each other and from
// the group names given in build.
const Named kNumbers[] = {
    {"definitionResource", kDefinitionResource},
    {"rewardCodesResource", kRewardCodesResource},
    {"extensionsResource", kExtensionsResource},
    {"questionPictureBase", kQuestionPictureBase},
    {"revealPictureBase", kRevealPictureBase},
    {"answerBoxBase", kAnswerBoxBase},
    {"firstBoxId", kFirstBoxId},
    {"verdictLabelBase", kVerdictLabelBase},
    {"explanationBase", kExplanationBase},
    {"maxQuestions", kMaxQuestions},
    {"maxAnswersPerQuestion", kMaxAnswersPerQuestion},
    {"maxTextLength", kMaxTextLength},
    {"pictureBox", kPictureBox},
};
// A scoped enum does not convert to int by itself, hence the casts.
const Named kKinds[] = {{"list", static_cast<int>(QuizKind::TextList)},
                        {"pictures", static_cast<int>(QuizKind::Pictures)},
                        {"audio", static_cast<int>(QuizKind::Audio)},
                        {"video", static_cast<int>(QuizKind::Video)}};
const Named kReveals[] = {{"none", static_cast<int>(RevealMode::None)},
                          {"picture", static_cast<int>(RevealMode::Picture)},
                          {"text", static_cast<int>(RevealMode::Text)},
                          {"textAndPicture", static_cast<int>(RevealMode::TextAndPicture)}};
const Named kTextFields[] = {{"title", quiz_field::kTitle},
                             {"author", quiz_field::kAuthor},
                             {"explanation", quiz_field::kExplanation},
                             {"column1", quiz_field::kColumn1},
                             {"column2", quiz_field::kColumn2},
                             {"questionText", quiz_field::kQuestionText},
                             {"itemExplanation", quiz_field::kItemExplanation},
                             {"code", quiz_field::kCode},
                             {"link", quiz_field::kLink},
                             {"alt", quiz_field::kAlt},
                             {"revealAlt", quiz_field::kRevealAlt},
                             {"linkText", quiz_field::kLinkText}};
// "kind" and "reveal" are also group names; they don't clash because these entries sit inside
// "numberField".
const Named kNumberFields[] = {{"kind", quiz_field::kKind},
                               {"questions", quiz_field::kQuestions},
                               {"perQuestion", quiz_field::kPerQuestion},
                               {"boxes", quiz_field::kBoxes},
                               {"reveal", quiz_field::kReveal},
                               {"background", quiz_field::kBackground},
                               {"labelInk", quiz_field::kLabelInk},
                               {"solved", quiz_field::kSolved}};
// Kept apart from Named because its values are written as triples by colour, not as one number.
struct NamedColour {
  const char* name;
  uint32_t value;
};
const NamedColour kColours[] = {{"right", kRightColour},  {"wrong", kWrongColour},       {"anagram", kAnagramColour},
                                {"hint", kHintColour},    {"question", kQuestionColour}, {"darkText", kDarkText},
                                {"lightText", kLightText}};

Json json;

// Taking the array by reference lets N follow the initialiser, so a new table row needs no count
// changed.
template <size_t N>
void numbers(const Named (&table)[N]) {
  for (const Named& entry : table) json.number(entry.name, entry.value);
}
template <size_t N>
void group(const char* name, const Named (&table)[N]) {
  json.open(name);
  numbers(table);
  json.close();
}

// Appends to json as it stands, so it must run just once, on the empty text. The opening brace
// leaves first true, which keeps a comma from preceding "patchType".
void build() {
  json.raw("{");
  json.string("patchType", kPatchType);
  json.string("imageType", kImageType);
  json.string("noRewardCode", kNoRewardCode);
  numbers(kNumbers);
  json.open("colours");
  for (const NamedColour& entry : kColours) json.colour(entry.name, entry.value);
  json.close();
  group("kind", kKinds);
  group("reveal", kReveals);
  group("textField", kTextFields);
  group("numberField", kNumberFields);
  // An array's elements have no keys, so the commas are placed by hand here: none before element
  // 0, one before each later element. An element's index is its field's place in the judgement
  // record.
  json.key("judgement");
  json.raw("[");
  for (int i = 0; i < kJudgementFieldCount; ++i) {
    json.raw(i ? ",\"" : "\"");
    json.raw(kJudgementFields[i]);
    json.raw("\"");
  }
  json.raw("]}");
}

}  // namespace

const char* webConstantsJson() {
  // A length of zero doubles as the mark for "not built yet"; later calls return the same pointer,
  // which the caller must not free.
  if (json.length == 0) build();
  return json.text;
}
