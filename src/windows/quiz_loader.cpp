// The quiz record's Win32 side: its brushes and score font, and filling it
// from the program's own PATCH resources.
#include <windows.h>

#include <cstdint>

#include "core/look_rules.h"
#include "core/lzw.h"
#include "core/message_seam.h"
#include "core/quiz_data.h"
#include "core/quiz_extensions.h"
#include "windows/quiz_loader.h"
#include "windows/answer_sheet.h"
#include "windows/module_resources.h"
#include "windows/control_ids.h"
#include "windows/display_scale.h"

namespace {

constexpr char kLoaderCaption[] = "Zembo";
constexpr char kDefinitionDamaged[] = "Erreur dans le d\xE9"
                                      "cryptage des reponses";
constexpr char kCodesAbsent[] = "Codes non trouv\xE9s.";
constexpr char kCodesEmpty[] = "Codes non renseign\xE9s.";
constexpr char kCodesDamaged[] = "Erreur dans le d\xE9"
                                 "cryptage des codes";

constexpr LONG kScoreFontHeight = 25;

HBRUSH brushOf(PlatformHandle h) { return static_cast<HBRUSH>(h); }

void deleteBrush(PlatformHandle& brush) {
  if (brush) DeleteObject(brushOf(brush));
  brush = nullptr;
}

// A new brush from the colour bytes; the one it replaces is released.
void replaceBackgroundBrush(Quiz& quiz) {
  HBRUSH next = CreateSolidBrush(backgroundColour(quiz));
  deleteBrush(quiz.backgroundBrush);
  quiz.backgroundBrush = next;
}

// A decoded block, released when it goes out of scope.
struct DecodedBlock {
  uint8_t* bytes = nullptr;
  size_t size = 0;
  DecodedBlock() = default;
  DecodedBlock(const DecodedBlock&) = delete;
  DecodedBlock& operator=(const DecodedBlock&) = delete;
  ~DecodedBlock() {
    if (bytes) lzwFree(bytes);
  }
};

// False for anything but a complete decode; a partial buffer handed back with
// a failure is released all the same.
bool decodePatch(const ResourceBytes& resource, DecodedBlock& block) {
  if (!resource.bytes || resource.size > static_cast<DWORD>(INT32_MAX)) return false;
  int32_t reported = 0;
  LzwResult result = lzwDecode(resource.bytes, static_cast<int32_t>(resource.size), &block.bytes, &reported);
  if (result != LzwResult::Ok || !block.bytes) return false;
  const int32_t length = decodedLength(reported);
  if (length < 0) return false;
  block.size = static_cast<size_t>(length);
  return true;
}

// The optional extension block: absent, undecodable or damaged, the quiz
// simply has no extensions, and nothing is said.
void loadQuizExtensions(Quiz& quiz) {
  freeQuizExtensions(quiz);
  const ResourceBytes resource = findResourceBytes(nullptr, kPatchType, kExtensionsResource);
  if (!resource.found || resource.size == 0) return;
  DecodedBlock block;
  if (!decodePatch(resource, block)) return;
  ExtensionBlock* extensions = parseExtensionBlock(block.bytes, block.size);
  if (extensions && extensions->empty()) {
    freeExtensionBlock(extensions);
    extensions = nullptr;
  }
  quiz.extensions = extensions;
}

// Back to what initQuiz gave, with no items; the brushes and the font stay.
void dropDamagedDefinition(Quiz& quiz) {
  freeQuizItems(quiz);
  setQuizDefaults(quiz);
}

}  // namespace

HFONT createScoreFont(Quiz& quiz) {
  LOGFONTA font{};
  font.lfHeight = kScoreFontHeight;
  font.lfWeight = FW_NORMAL;
  HFONT created = createScaledFont(font);
  quiz.scoreFont = created;
  return created;
}

void initQuiz(Quiz& quiz) {
  setQuizDefaults(quiz);
  quiz.answerFont = nullptr;
  quiz.headerWindow = nullptr;
  createScoreFont(quiz);
  quiz.backgroundBrush = CreateSolidBrush(backgroundColour(quiz));
  quiz.wrongBrush = CreateSolidBrush(kWrongColour);
  quiz.rightBrush = CreateSolidBrush(kRightColour);
  quiz.anagramBrush = CreateSolidBrush(kAnagramColour);
  quiz.hintBrush = CreateSolidBrush(kHintColour);
  quiz.questionBrush = CreateSolidBrush(kQuestionColour);
}

void setBuiltInQuiz(Quiz& quiz) {
  setBuiltInQuizContent(quiz);
  replaceBackgroundBrush(quiz);
}

void freeQuiz(Quiz& quiz) {
  deleteBrush(quiz.backgroundBrush);
  deleteBrush(quiz.wrongBrush);
  deleteBrush(quiz.rightBrush);
  deleteBrush(quiz.anagramBrush);
  deleteBrush(quiz.hintBrush);
  deleteBrush(quiz.questionBrush);
  freeQuizItems(quiz);
  freeQuizExtensions(quiz);
}

void loadQuizResources(Quiz& quiz) {
  ResourceBytes definition = findResourceBytes(nullptr, kPatchType, kDefinitionResource);
  keepExistingSheet(false);
  if (!definition.damaged && (!definition.found || definition.size == 0)) {
    setBuiltInQuiz(quiz);
    // Only a player with no quiz of its own plays the built-in quiz for real;
    // in a quiz's exe it stands in for a quiz that cannot be reached.
    keepExistingSheet(moduleNamesResourceType(nullptr, kPatchType) || moduleNamesResourceType(nullptr, kImageType));
    return;
  }
  {
    DecodedBlock block;
    if (!decodePatch(definition, block) || !parseQuizDefinition(block.bytes, block.size, quiz)) {
      dropDamagedDefinition(quiz);
      keepExistingSheet(true);
      showMessage(kDefinitionDamaged, kLoaderCaption);
      return;
    }
    replaceBackgroundBrush(quiz);
  }
  loadQuizExtensions(quiz);

  ResourceBytes codes = findResourceBytes(nullptr, kPatchType, kRewardCodesResource);
  if (codes.damaged) {
    showMessage(kCodesDamaged, kLoaderCaption);
    return;
  }
  if (!codes.found) {
    showMessage(kCodesAbsent, kLoaderCaption);
    return;
  }
  if (codes.size == 0) {
    showMessage(kCodesEmpty, kLoaderCaption);
    return;
  }
  DecodedBlock block;
  if (!decodePatch(codes, block)) {
    showMessage(kCodesDamaged, kLoaderCaption);
    return;
  }
  parseRewardCodes(block.bytes, block.size, quiz);
  quiz.scoreFirstAnswerOnly = 1;
}
