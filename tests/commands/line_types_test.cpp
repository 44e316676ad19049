// LT: which kernel style and pattern scale each instruction selects, and the dashes it
// draws. Pixels worked out by hand for A size on the VGA 640 x 480 mode: one default unit
// is 1.6 normalised units, so LT3's 2.9 / 2.1 pattern is 13 / 9 pixel columns.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "commands/commands.h"
#include "coord/pixel_checks.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

using Runs = std::vector<std::pair<int, int>>;

TEST(LineType, SelectsTheClampedStyleAndScale) {
  struct Case {
    const char* plot;
    int16_t style;
    double scale;
    const char* message;
  } cases[] = {
      {"LT3;LT;", 1, 1.0, ""},
      {"LT0;", 2, 1.0, ""},
      {"LT0.9;", 2, 1.0, ""},
      {"LT2.999;", 4, 1.0, ""},
      {"LT6;", 8, 1.0, ""},
      {"LT7;", 8, 1.0, ""},
      {"LT100;", 8, 1.0, ""},
      {"LT3,10;", 5, 2.0, ""},
      {"LT3,500;", 5, 25.59998, ""},  // the length stops at 127.9999
      {"LT3,-5;", 5, 1.0, ""},
      {"LT3;LT-1;", 5, 1.0, "Adaptive line type instruction not implimented\n"},
  };
  for (const auto& c : cases) {
    TestRun t(c.plot);
    t.go();
    EXPECT_EQ(t.run.kernel.state().line_style, c.style) << c.plot;
    EXPECT_NEAR(t.run.kernel.state().dash_scale, c.scale, 1e-9) << c.plot;
    EXPECT_EQ(t.out_text(), c.message) << c.plot;
  }
}

TEST(LineType, LengthsUpToFiveKeepTheTablePattern) {
  for (const char* plot : {"LT3;", "LT3,4;", "LT3,5;"}) {
    TestRun t(plot);
    t.go();
    EXPECT_EQ(t.run.kernel.state().dash_count, 2) << plot;
    EXPECT_EQ(t.run.kernel.state().dash_x[0], 13) << plot;
    EXPECT_EQ(t.run.kernel.state().dash_x[1], 9) << plot;
  }
}

TEST(LineType, DrawsDashesDotsAndRestartsAtEveryVertex) {
  struct Case {
    const char* plot;
    int row;
    Runs runs;
  } cases[] = {
      {"LT3;PU1000,1000;PD3000,1000;", 416, {{58, 71}, {80, 93}, {102, 115}, {124, 137}, {146, 159}, {168, 175}}},
      // Only the end point of each line.
      {"LT0;PU1000,1000;PD2000,1000,3000,1000;", 416, {{117, 117}, {175, 175}}},
      // Segments shorter than the first dash come out solid.
      {"LT3;PU1000,1000;PD1100,1000,1200,1000,1300,1000,1400,1000;", 416, {{58, 82}}},
  };
  for (const auto& c : cases) {
    TestRun t(c.plot);
    t.go();
    EXPECT_EQ(lit_runs(t, c.row), c.runs) << c.plot;
    long in_row = 0;
    for (auto [first, last] : c.runs) in_row += last - first + 1;
    EXPECT_EQ(t.lit_pixels(), in_row) << c.plot;
  }
}

}  // namespace
}  // namespace penscope::testing
