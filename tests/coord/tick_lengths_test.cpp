// Tick lengths follow P1 and P2: percentages kept, plotter units worked out again.
#include <gtest/gtest.h>

#include "coord/coord.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

TEST(TickLengths, FollowP1AndP2) {
  struct Case {
    const char* plot;
    double x, y;  // 0.5 % of the P1-P2 extents
  } cases[] = {
      {"", 50, 36},
      {"IP0,0,10000,8000;", 50, 40},
      {"IP10000,8000,0,0;", 50, 40},  // extents are taken positive
      {"PS5000,4000;", 25, 20},
  };
  for (const auto& c : cases) {
    TestRun t(c.plot);
    t.go();
    const TickLength& l = t.run.plotter.tick_length;
    EXPECT_DOUBLE_EQ(l.pos_x, c.x) << c.plot;
    EXPECT_DOUBLE_EQ(l.neg_x, c.x) << c.plot;
    EXPECT_DOUBLE_EQ(l.pos_y, c.y) << c.plot;
    EXPECT_DOUBLE_EQ(l.neg_y, c.y) << c.plot;
  }
}

TEST(TickLengths, PercentagesAreClampedToPlusMinus100) {
  TestRun t("IP0,0,10000,8000;");
  t.go();
  set_tick_lengths(t.run, 150, -150);
  EXPECT_EQ(t.run.plotter.tick_percent.positive, 100);
  EXPECT_EQ(t.run.plotter.tick_percent.negative, -100);
  EXPECT_EQ(t.run.plotter.tick_length.pos_x, 10000);
  EXPECT_EQ(t.run.plotter.tick_length.neg_y, -8000);
}

}  // namespace
}  // namespace penscope::testing
