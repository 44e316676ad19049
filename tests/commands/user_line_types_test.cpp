// UL with --hpgl2: LT 1 to 8 draw the user's dash patterns in whole pixels, scaled by the
// pattern length as the built-in ones are.
#include <gtest/gtest.h>

#include <string>

#include "commands/commands.h"
#include "coord/pixel_checks.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

TestRun& hpgl2(TestRun& t) {
  t.run.hpgl2 = true;
  return t.go();
}

TEST(UserLineTypes, PatternsInPerCentOfTheirLength) {
  // 5 default units on A paper are 5 x 1.6 x 0.7... : a pattern of 5 x default_scale x
  // pixels per normalised unit = 5 x 1.6 x 2.9045 = 23.2 columns at scale 1 (length 5).
  TestRun t("IN;SP1;UL3,50,25,25;LT3;");
  hpgl2(t);
  const GraphicsState& g = t.run.kernel.state();
  const double pattern = 5 * g.default_scale * g.pixels_per_ndc_x;
  ASSERT_EQ(g.dash_count, 3);
  EXPECT_EQ(g.dash_x[0], static_cast<int>(pattern * 0.5));
  EXPECT_EQ(g.dash_x[1], static_cast<int>(pattern * 0.25));
  EXPECT_EQ(g.dash_x[2], static_cast<int>(pattern * 0.25));
  // A length of 10 doubles it, as for the built-in types.
  TestRun doubled("IN;SP1;UL3,50,25,25;LT3,10;");
  hpgl2(doubled);
  EXPECT_EQ(doubled.run.kernel.state().dash_x[0], static_cast<int>(pattern * 2 * 0.5));
}

TEST(UserLineTypes, DashesOnTheScreen) {
  // One dash and one gap of equal length along row 291 (y 3000).
  TestRun t("IN;SP1;UL1,1,1;LT1,20;PU1000,3000;PD6000,3000;");
  hpgl2(t);
  const GraphicsState& g = t.run.kernel.state();
  const int dash = g.dash_x[0];
  const auto runs = lit_runs(t, 291);
  ASSERT_GT(runs.size(), 3u);
  EXPECT_EQ(runs[0].second - runs[0].first, dash);  // a dash of n columns sets n + 1
  EXPECT_EQ(runs[1].first - runs[0].first, 2 * dash);
}

TEST(UserLineTypes, DefaultsAndWhatIsIgnored) {
  auto style = [](const std::string& plot) {
    TestRun t("IN;" + plot);
    hpgl2(t);
    return t.run.kernel.state().line_style;
  };
  EXPECT_EQ(style("UL2,1,1;LT2;"), kUserLineStyle);
  EXPECT_EQ(style("UL-2,1,1;LT2;"), kUserLineStyle);  // the index is taken as positive
  EXPECT_EQ(style("UL2,1,1;UL2;LT2;"), 4);            // the index alone: built-in again
  EXPECT_EQ(style("UL2,1,1;UL;LT2;"), 4);
  EXPECT_EQ(style("UL2,1,1;DF;LT2;"), 4);
  EXPECT_EQ(style("UL2,0,0;LT2;"), 4);    // a pattern of no length is ignored
  EXPECT_EQ(style("UL2,1,-1;LT2;"), 4);   // and one with a negative stretch
  EXPECT_EQ(style("UL9,1,1;LT6;"), 8);    // no type 9
  EXPECT_EQ(style("UL8,1,1;LT8;"), kUserLineStyle);  // LT 8 exists once UL defines it
  EXPECT_EQ(style("LT8;"), 8);            // otherwise it is LT 6, as without --hpgl2
  EXPECT_EQ(style("UL2,1,1;LT3;LT-2;"), 5);  // adaptive types are left alone, as built-in
}

}  // namespace
}  // namespace penscope::testing
