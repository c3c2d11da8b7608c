// The quiz record's brushes and the loader's whole chain: the executable's own
// PATCH resources, the decoder, the parser and the French messages. Each
// quiz_loader_* executable carries other resources (quiz_loader.cmake) and
// compiles the block of tests for them; quiz_loader_test carries the player's
// own resources, which hold no quiz.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "message_recorder.h"
#include "core/quiz_extensions.h"
#include "windows/quiz_loader.h"
#include "win32_test_support.h"

namespace {

// Loads a quiz record from the running executable's PATCH resources and compares its fields, its
// GDI objects and the recorded messages with fixed values. One block of tests is compiled, picked
// by a LOADER_ macro. In the fixture, initQuiz must come before loadQuizResources, because a
// failed load is expected to leave the defaults in place, and freeQuiz comes last. The tests on
// damaged directory entries repeat that sequence by hand, since each of their cases needs a new
// record and damage that lasts only for the load.
bool isLiveBrush(PlatformHandle brush) { return GetObjectType(static_cast<HGDIOBJ>(brush)) == OBJ_BRUSH; }

// Walks the next links instead of reading questionCount, because the two can differ: the built-in
// quiz announces 7 questions but links 2 items.
int itemCount(const Quiz& quiz) {
  int n = 0;
  for (const QuizItem* item = quiz.firstItem; item; item = item->next) ++n;
  return n;
}

// Looks at the first character of each slot, so a single code of one character or more makes the
// result false.
bool rewardCodesEmpty(const Quiz& quiz) {
  for (const auto& code : quiz.rewardCodes)
    if (code[0] != '\0') return false;
  return true;
}

// A record as start-up makes it: initQuiz, then the loader.
class LoadedQuiz : public ::testing::Test {
 private:
  // Owns the record that the quiz reference below is bound to. Members are initialised in the
  // order they are declared, so this one has to stay above that reference.
  std::unique_ptr<Quiz> record = std::make_unique<Quiz>();

 protected:
  void SetUp() override {
    initQuiz(quiz);
    // The recorder is shared between tests, so a message left by an earlier one would upset the
    // counts checked after this load.
    recordedMessages().clear();
    loadQuizResources(quiz);
  }
  // Runs even when a fatal assertion has ended the test body, so the record's brushes and items
  // are released in that case too.
  void TearDown() override { freeQuiz(quiz); }

  void expectOnlyMessage(const char* text) {
    // Guards the [0] below. A failure here leaves this helper only; the test that called it goes
    // on with its other checks.
    ASSERT_EQ(recordedMessages().size(), 1u) << "expected one message: " << text;
    EXPECT_EQ(recordedMessages()[0].text, text);
    EXPECT_EQ(recordedMessages()[0].caption, "Zembo");
  }
  void expectNoMessage() {
    // The text after << is evaluated only when the check fails, which means the list holds at
    // least one message and [0] exists.
    EXPECT_TRUE(recordedMessages().empty()) << "unexpected message: " << recordedMessages()[0].text;
  }

  // whole.def: every field, read in place.
  void expectWholeDefinition() {
    EXPECT_EQ(quiz.kind, QuizKind::Video);
    EXPECT_STREQ(quiz.title, "Titre 100%");
    EXPECT_STREQ(quiz.author, "Auteur");
    // Texts are compared byte by byte in the single-byte Windows encoding, where 0xE9 is the
    // accented e.
    EXPECT_STREQ(quiz.explanation, "Expliqu\xE9");
    EXPECT_STREQ(quiz.columnLabel1, "Col 1");
    EXPECT_STREQ(quiz.columnLabel2, "Col 2");
    EXPECT_EQ(quiz.questionCount, 3);
    EXPECT_EQ(quiz.answersPerQuestion, 2);
    EXPECT_EQ(quiz.revealMode, RevealMode::TextAndPicture);
    // The loop below dereferences the items at 0 to 2, so a shorter list has to stop this helper
    // first.
    ASSERT_EQ(itemCount(quiz), 3);
    struct Expected {
      const char *answer1, *answer2, *questionText, *explanation;
    };
    // The second question has no second answer although answersPerQuestion is 2. It must read as
    // empty text, because EXPECT_STREQ tells a null pointer from "".
    const Expected expected[] = {
        {"rouge", "red", "Couleur 1", "Vu 1"},
        {"vert", "", "Couleur 2", "Vu 2"},
        {"bleu", "blue", "Couleur 3", "Vu 3"},
    };
    for (int i = 0; i < 3; ++i) {
      const QuizItem* item = quizItemAt(quiz, i);
      SCOPED_TRACE("question " + std::to_string(i + 1));
      EXPECT_STREQ(item->answer1, expected[i].answer1);
      EXPECT_STREQ(item->answer2, expected[i].answer2);
      EXPECT_STREQ(item->questionText, expected[i].questionText);
      EXPECT_STREQ(item->explanation, expected[i].explanation);
    }
    EXPECT_EQ(quiz.backgroundRed, 0x7C);
    EXPECT_EQ(quiz.backgroundGreen, 0x00);
    EXPECT_EQ(quiz.backgroundBlue, 0xC8);
    // A COLORREF is laid out as 0x00BBGGRR: red 0x7C, green 0x00 and blue 0xC8 give 0xC8007C.
    EXPECT_EQ(brushColour(quiz.backgroundBrush), 0xC8007Cu) << "the brush follows the colour bytes";
  }

  // What initQuiz gave, with no items; the brushes still usable.
  void expectDefaultsWithoutItems() {
    EXPECT_EQ(quiz.kind, QuizKind::TextList);
    EXPECT_STREQ(quiz.title, "nom du zembo");
    EXPECT_STREQ(quiz.author, " createur");
    EXPECT_STREQ(quiz.explanation, "");
    // The default count is 2 while the list is empty, so the count alone does not show that there
    // are items to walk.
    EXPECT_EQ(quiz.questionCount, 2);
    EXPECT_EQ(quiz.answersPerQuestion, 1);
    EXPECT_EQ(quiz.revealMode, RevealMode::None);
    EXPECT_EQ(quiz.firstItem, nullptr);
    EXPECT_EQ(quiz.lastItem, nullptr);
    EXPECT_TRUE(rewardCodesEmpty(quiz));
    // In red, green, blue order this default is 0x5A, 0x5F, 0x96.
    EXPECT_EQ(brushColour(quiz.backgroundBrush), 0x965F5Au);
    EXPECT_TRUE(isLiveBrush(quiz.wrongBrush));
    EXPECT_NE(quiz.scoreFont, nullptr);
  }

  Quiz& quiz = *record;
};

}  // namespace

#if defined(LOADER_WHOLE)

TEST_F(LoadedQuiz, ReadsTheWholeDefinitionAndOneCodePerQuestion) {
  expectNoMessage();
  expectWholeDefinition();
  EXPECT_STREQ(quiz.rewardCodes[0], "CODE-A");
  EXPECT_STREQ(quiz.rewardCodes[1], "CODE-B");
  EXPECT_STREQ(quiz.rewardCodes[2], "CODE-C");
  EXPECT_STREQ(quiz.rewardCodes[3], "") << "lines past the questions are ignored";
  EXPECT_EQ(quiz.scoreFirstAnswerOnly, 1);
  EXPECT_EQ(quiz.extensions, nullptr) << "no PATCH 106, no extensions";
}

#elif defined(LOADER_EXTENSIONS) || defined(LOADER_EXTENSIONS_WITHOUT_CODES)

// One body serves two executables. Without codes there is one message more, but the definition and
// the extensions must come out the same, so a failure on the codes may not stop the extensions
// from being read.
TEST_F(LoadedQuiz, ReadsTheExtensionsBesideTheQuizAndSkipsWhatItDoesNotKnow) {
#if defined(LOADER_EXTENSIONS)
  expectNoMessage();
#else
  expectOnlyMessage("Codes non trouv\xE9s.");
#endif
  expectWholeDefinition();
  // Fatal, because the checks below dereference the pointer.
  ASSERT_NE(quiz.extensions, nullptr);
  EXPECT_TRUE(quiz.extensions->ignoreAccents);
  EXPECT_STREQ(quiz.extensions->link, "https://example.org/quiz");
  EXPECT_STREQ(quiz.extensions->linkText, "Notre site");
  // The alternatives stay in one string with the bar between them. Box 0, which has none, gives
  // null and not an empty string.
  EXPECT_STREQ(boxAccepted(quiz.extensions, 1), "Verde|Verte");
  EXPECT_EQ(boxAccepted(quiz.extensions, 0), nullptr);
}

#elif defined(LOADER_EXTENSIONS_CUT) || defined(LOADER_EXTENSIONS_DAMAGED)

TEST_F(LoadedQuiz, ADamagedExtensionBlockIsIgnoredWholeWithoutAMessage) {
  expectNoMessage();
  expectWholeDefinition();
  // The codes must still arrive, which shows that dropping the extensions leaves the other
  // resources' results alone.
  EXPECT_STREQ(quiz.rewardCodes[0], "CODE-A");
  EXPECT_EQ(quiz.extensions, nullptr);
}

#elif defined(LOADER_EXTENSIONS_BAD_LINK)

// Refusing the address drops its text as well, while ignoreAccents from the same block stays set.
TEST_F(LoadedQuiz, ALinkThatIsNoWebAddressIsSkippedAlone) {
  expectNoMessage();
  ASSERT_NE(quiz.extensions, nullptr);
  EXPECT_TRUE(quiz.extensions->ignoreAccents);
  EXPECT_EQ(quiz.extensions->link, nullptr);
  EXPECT_EQ(quiz.extensions->linkText, nullptr);
}

// A damaged directory entry whose data lies past the image is a resource
// that cannot be loaded: the message of its table row, never a read outside.
TEST(LoadedQuizDamaged, AnEntryReachingPastTheImageIsADamagedResource) {
  // Addresses here count from the start of the image, so imageSize() is already the first one
  // outside it. Near the top of the range a 32-bit sum wraps: 0xFFFFFFF0 plus 0x10 bytes is 0,
  // which a plain test of address plus size against the image size would let through. The Size
  // rows keep the address and enlarge only the length.
  struct Case {
    const char* what;
    int resource;
    DamagedResourceEntry::Field field;
    DWORD value;
    // The literals are split after \xE9 because a hex escape takes in as many hex digits as
    // follow, and the c of "cryptage" is one.
    const char* message;
  } cases[] = {
      {"definition past the image", 104, DamagedResourceEntry::Address, DamagedResourceEntry::imageSize() + 0x1000,
       "Erreur dans le d\xE9"
       "cryptage des reponses"},
      {"definition far past it", 104, DamagedResourceEntry::Address, 0xFFFFFFF0,
       "Erreur dans le d\xE9"
       "cryptage des reponses"},
      {"definition of 0x7FFFFFFF bytes", 104, DamagedResourceEntry::Size, 0x7FFFFFFF,
       "Erreur dans le d\xE9"
       "cryptage des reponses"},
      {"codes past the image", 105, DamagedResourceEntry::Address, DamagedResourceEntry::imageSize(),
       "Erreur dans le d\xE9"
       "cryptage des codes"},
      {"codes of 0x100000 bytes", 105, DamagedResourceEntry::Size, 0x100000,
       "Erreur dans le d\xE9"
       "cryptage des codes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto quiz = std::make_unique<Quiz>();
    initQuiz(*quiz);
    recordedMessages().clear();
    {
      // The inner block ends the damage as soon as the load returns. The entry is whole again
      // before the checks, so a fatal one cannot pass a damaged directory on to later tests.
      DamagedResourceEntry damage("PATCH", c.resource, c.field, c.value);
      loadQuizResources(*quiz);
    }
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, c.message);
    EXPECT_EQ(quiz->firstItem != nullptr, c.resource == 105) << "the definition loads when only the codes are damaged";
    freeQuiz(*quiz);
  }
}

// Directories that send the system's lookup outside the image or round a
// loop, as damaged exes do: the same messages, and no read outside.
TEST(LoadedQuizDamaged, ADirectoryLeadingOutsideTheSectionOrBackUpIsADamagedResource) {
  const char* kDefinition = "Erreur dans le d\xE9"
                            "cryptage des reponses";
  const char* kCodes = "Erreur dans le d\xE9"
                       "cryptage des codes";
  // Both searches go through the directory itself, so they have to be made while it is still
  // whole.
  const ResourceDirectoryPlaces definition = resourceDirectoryPlaces("PATCH", 104);
  const ResourceDirectoryPlaces codes = resourceDirectoryPlaces("PATCH", 105);
  // Only the places used in the table are required; for the codes that is the language entry
  // alone.
  ASSERT_TRUE(definition.languageTarget && definition.resourceTarget && definition.idCount);
  ASSERT_TRUE(codes.languageTarget);
  struct Case {
    const char* what;
    BYTE* at;
    // The top bit of a target marks a subdirectory and the rest is an offset from the section's
    // start. So 0x80000000 means the directory at offset 0, the root, and following it goes round
    // in a loop, while 0x7FFFFFFF has the bit clear and means a data entry far away.
    DWORD value;
    // The id count is a 16-bit field at the end of its directory header; writing 4 bytes there
    // would run into the first entry.
    int bytes;
    const char* message;
    bool definitionLoads;
  } cases[] = {
      {"definition's data entry at 0x7fffffff", definition.languageTarget, 0x7FFFFFFF, 4, kDefinition, false},
      {"definition's data entry 0x10b64 on", definition.languageTarget, 0x10B64, 4, kDefinition, false},
      {"definition's entry leading back to the root", definition.resourceTarget, 0x80000000u, 4, kDefinition, false},
      {"65535 ids of type PATCH", definition.idCount, 0xFFFF, 2, kDefinition, false},
      {"codes' data entry at 0x7fffffff", codes.languageTarget, 0x7FFFFFFF, 4, kCodes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto quiz = std::make_unique<Quiz>();
    initQuiz(*quiz);
    recordedMessages().clear();
    {
      DamagedDirectoryField damage(c.at, c.value, c.bytes);
      loadQuizResources(*quiz);
    }
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, c.message);
    EXPECT_EQ(quiz->firstItem != nullptr, c.definitionLoads);
    // Only the capital separates the two titles, "nom" in the defaults and "Nom" in the built-in
    // quiz, and EXPECT_STREQ respects case.
    if (!c.definitionLoads) EXPECT_STREQ(quiz->title, "nom du zembo") << "the defaults, not the built-in quiz";
    freeQuiz(*quiz);
  }
}

#elif defined(LOADER_DEFINITION_EMPTY)

// An empty definition counts as no quiz, not as an error, so it gives the same title and count as
// an absent one.
TEST_F(LoadedQuiz, EmptyDefinitionGivesTheBuiltInQuizSilently) {
  expectNoMessage();
  EXPECT_STREQ(quiz.title, "Nom du zembo");
  EXPECT_EQ(quiz.questionCount, 7);
  EXPECT_TRUE(rewardCodesEmpty(quiz)) << "the codes resource is not read";
}

#elif defined(LOADER_DEFINITION_DAMAGED)

// Unlike an absent or empty definition, a damaged one does not bring in the built-in quiz: the
// record keeps what initQuiz gave it.
TEST_F(LoadedQuiz, DamagedDefinitionIsReportedAndLeavesTheDefaults) {
  expectOnlyMessage("Erreur dans le d\xE9"
                    "cryptage des reponses");
  expectDefaultsWithoutItems();
}

#elif defined(LOADER_DEFINITION_TRUNCATED)

// Nothing read before the early end may show in the record: title, counts and list must all be the
// defaults.
TEST_F(LoadedQuiz, DefinitionEndingEarlyIsReportedAndLeavesTheDefaults) {
  expectOnlyMessage("Erreur dans le d\xE9"
                    "cryptage des reponses");
  expectDefaultsWithoutItems();
}

#elif defined(LOADER_CODES_ABSENT)

// An absent codes resource is reported, whereas an absent definition is silent.
TEST_F(LoadedQuiz, MissingCodesAreReportedAndTheQuizKept) {
  expectOnlyMessage("Codes non trouv\xE9s.");
  expectWholeDefinition();
  EXPECT_TRUE(rewardCodesEmpty(quiz));
}

#elif defined(LOADER_CODES_EMPTY)

// Empty codes have a message of their own, distinct from the one for absent codes.
TEST_F(LoadedQuiz, EmptyCodesAreReportedAndTheQuizKept) {
  expectOnlyMessage("Codes non renseign\xE9s.");
  expectWholeDefinition();
  EXPECT_TRUE(rewardCodesEmpty(quiz));
}

#elif defined(LOADER_CODES_DAMAGED)

// No slot may keep a partly decoded code.
TEST_F(LoadedQuiz, DamagedCodesAreReportedAndTheQuizKept) {
  expectOnlyMessage("Erreur dans le d\xE9"
                    "cryptage des codes");
  expectWholeDefinition();
  EXPECT_TRUE(rewardCodesEmpty(quiz));
}

#else  // the player's own resources: no PATCH at all

TEST_F(LoadedQuiz, MissingDefinitionGivesTheBuiltInQuizSilently) {
  expectNoMessage();
  EXPECT_STREQ(quiz.title, "Nom du zembo");
  EXPECT_EQ(quiz.kind, QuizKind::Pictures);
  EXPECT_EQ(quiz.questionCount, 7);
  // Two items against a count of 7: the built-in quiz does not link one item per question.
  EXPECT_EQ(itemCount(quiz), 2);
  EXPECT_TRUE(rewardCodesEmpty(quiz));
  EXPECT_EQ(brushColour(quiz.backgroundBrush), 0xA3CB35u);
}

TEST(QuizRecord, InitQuizCreatesTheBrushesAndTheScoreFont) {
  auto quiz = std::make_unique<Quiz>();
  initQuiz(*quiz);
  struct Case {
    const char* name;
    PlatformHandle brush;
    // Written as 0x00BBGGRR, so 0x0000FF is pure red and 0x0064FF is red 255 with green 100, an
    // orange.
    COLORREF colour;
  };
  const Case cases[] = {
      {"background", quiz->backgroundBrush, 0x965F5A},
      {"wrong", quiz->wrongBrush, 0x0000FF},
      {"right", quiz->rightBrush, 0x00FF00},
      {"anagram", quiz->anagramBrush, 0x0064FF},
      {"hint", quiz->hintBrush, 0x26CBFF},
      {"question", quiz->questionBrush, 0xC0FFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(brushColour(c.brush), c.colour) << c.name << " brush";

  LOGFONTA font{};
  // GetObjectA returns the number of bytes it stored, so the full size shows that the handle is a
  // live font before its fields are read.
  ASSERT_EQ(GetObjectA(static_cast<HFONT>(quiz->scoreFont), sizeof font, &font), static_cast<int>(sizeof font));
  // A positive height asks for a cell 25 units high; a negative one would measure the characters
  // alone.
  EXPECT_EQ(font.lfHeight, 25);
  EXPECT_EQ(font.lfWeight, 400);
  EXPECT_STREQ(font.lfFaceName, "") << "the system picks the face";
  EXPECT_EQ(quiz->answerFont, nullptr);
  EXPECT_EQ(quiz->headerWindow, nullptr);
  freeQuiz(*quiz);
}

TEST(QuizRecord, BuiltInQuizReplacesTheBackgroundBrush) {
  auto quiz = std::make_unique<Quiz>();
  initQuiz(*quiz);
  // Kept aside because setBuiltInQuiz puts another handle in the field, and the old one could then
  // no longer be checked.
  PlatformHandle first = quiz->backgroundBrush;
  setBuiltInQuiz(*quiz);
  EXPECT_FALSE(isLiveBrush(first)) << "the replaced brush is released";
  EXPECT_EQ(brushColour(quiz->backgroundBrush), 0xA3CB35u);
  freeQuiz(*quiz);
}

TEST(QuizRecord, FreeQuizReleasesTheSixBrushesAndTheItems) {
  auto quiz = std::make_unique<Quiz>();
  initQuiz(*quiz);
  setBuiltInQuiz(*quiz);
  // Copied before the release so that the checks follow the handles themselves, whatever becomes
  // of the fields.
  const PlatformHandle brushes[] = {quiz->backgroundBrush, quiz->wrongBrush, quiz->rightBrush,
                                    quiz->anagramBrush,    quiz->hintBrush,  quiz->questionBrush};
  freeQuiz(*quiz);
  for (PlatformHandle brush : brushes) EXPECT_FALSE(isLiveBrush(brush));
  EXPECT_EQ(quiz->firstItem, nullptr);
  EXPECT_EQ(quiz->lastItem, nullptr);
  // freeQuiz releases what the record holds and not the record, which the unique_ptr still owns,
  // so its fields can be read here.
  EXPECT_EQ(GetObjectType(static_cast<HGDIOBJ>(quiz->scoreFont)), static_cast<DWORD>(OBJ_FONT))
      << "the score font lives until the process ends";
}

#endif
