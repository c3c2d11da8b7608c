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

TEST(LookRules, PageInkReadsOnAnyBackground) {
  struct Case {
    int red, green, blue;
    uint32_t ink;
  };
  const Case cases[] = {
      {90, 95, 150, kLightText},  // the default background: black would be 3.51:1
      {0x35, 0xcb, 0xa3, kDarkText},  {0xe8, 0xb0, 0x4a, kDarkText},
      {0x40, 0x4a, 0x70, kLightText}, {0, 0, 255, kLightText},
      {255, 0, 0, kDarkText},         {0, 255, 0, kDarkText},
      {255, 255, 255, kDarkText},     {0, 0, 0, kLightText},
      {118, 118, 118, kDarkText},  // where both inks read alike
      {117, 117, 117, kLightText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "background " << c.red << ", " << c.green << ", " << c.blue);
    const uint32_t background = lookColour(c.red, c.green, c.blue);
    EXPECT_EQ(pageLabelInk(background), c.ink);
    EXPECT_GE(contrastRatio(background, pageLabelInk(background)), 4.5);
  }
  // Every grey, where the two inks come closest.
  for (uint32_t v = 0; v < 256; ++v)
    EXPECT_GE(contrastRatio(lookColour(v, v, v), pageLabelInk(lookColour(v, v, v))), 4.5) << v;
  EXPECT_NEAR(contrastRatio(kDarkText, kLightText), 21.0, 1e-9);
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
