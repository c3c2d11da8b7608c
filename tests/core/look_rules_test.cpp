// The look both players share: a label's ink on the quiz's background, and
// the tone of each verdict word.
#include "core/look_rules.h"

#include <gtest/gtest.h>

#include "core/verdict.h"

namespace {

TEST(LookRules, LabelInkIsDarkWhenRedOrGreenIsLightWhateverTheBlue) {
  struct Case {
    int red, green, blue;
    uint32_t ink;
  };
  const Case cases[] = {
      {90, 95, 150, kDarkText},   // the default background
      {30, 40, 200, kLightText},  // blue alone is never light
      {59, 59, 59, kLightText},   // 59 is still dark
      {60, 0, 0, kDarkText},     {0, 60, 0, kDarkText}, {0, 0, 255, kLightText}, {255, 255, 255, kDarkText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "background " << c.red << ", " << c.green << ", " << c.blue);
    EXPECT_EQ(labelInk(static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green)), c.ink);
  }
}

TEST(LookRules, EachVerdictWordHasItsToneAndAnyOtherTextIsAHint) {
  struct Case {
    const char* word;
    VerdictTone tone;
  };
  const Case cases[] = {
      {verdict::kBravo, VerdictTone::Right},
      {verdict::kWrong, VerdictTone::Wrong},
      {verdict::kAnagram, VerdictTone::Anagram},
      {verdict::kEmpty, VerdictTone::None},
      {verdict::kAlmost, VerdictTone::Hint},
      {verdict::kNearly, VerdictTone::Hint},
      {verdict::kTooLong, VerdictTone::Hint},
      {verdict::kTooShort, VerdictTone::Hint},
      {verdict::kNotFar, VerdictTone::Hint},
      {verdict::kSomeIdea, VerdictTone::Hint},
      // Compared exactly, with case: a near spelling is just another text.
      {"bravo", VerdictTone::Hint},
      {"BRAVO ", VerdictTone::Hint},
      {"", VerdictTone::Hint},
      {"??", VerdictTone::Hint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "word \"" << c.word << "\"");
    EXPECT_EQ(verdictTone(c.word), c.tone);
  }
}

}  // namespace
