// Scaling a picture size to fit the callers' 260 x 260 box.
#include "core/fit_size.h"

#include <gtest/gtest.h>

namespace {

TEST(FitSize, TouchesTheBoxOnOneSideKeepingProportions) {
  struct Case {
    int w, h, fw, fh;
  };
  const Case cases[] = {
      {100, 50, 260, 130},  {300, 200, 260, 173}, {640, 480, 260, 195}, {50, 400, 32, 260},
      {260, 260, 260, 260}, {1, 1, 260, 260},     {2000, 10, 260, 1},   {10, 2000, 1, 260},
      {0, 100, 0, 0},       {100, 0, 0, 0},       {-5, 100, 0, 0},
  };
  for (const auto& c : cases) {
    FitSize s = fitSize(c.w, c.h, 260, 260);
    EXPECT_EQ(s.width, c.fw) << c.w << "x" << c.h;
    EXPECT_EQ(s.height, c.fh) << c.w << "x" << c.h;
  }
}

// Extended precision makes the side that sets the factor land exactly on
// its maximum; in double precision some sides come out one short.
TEST(FitSize, TheLimitingSideIsExactlyTheMaximumUpTo8000) {
  for (int side = 1; side <= 8000; ++side) {
    for (int other : {1, side, 8000}) {
      if (other > side) continue;
      FitSize wide = fitSize(side, other, 260, 260);
      ASSERT_EQ(wide.width, 260) << side << "x" << other;
      ASSERT_LE(wide.height, 260);
      FitSize tall = fitSize(other, side, 260, 260);
      ASSERT_EQ(tall.height, 260) << other << "x" << side;
    }
  }
}

}  // namespace
