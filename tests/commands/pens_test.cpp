// PA, PR, PD, PU and SP. Pixels worked out by hand for A size on the VGA 640 x 480 mode:
// plotter x 250, 1000, 2000, 3000 are columns 15, 58, 117, 175; y 279 and 1000 are rows
// 462 and 416.
#include <gtest/gtest.h>

#include <string>

#include "commands/commands.h"
#include "coord/pixel_checks.h"
#include "interp/interp.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

TEST(Pens, MovesAndDrawsFollowThePenAndThePlotMode) {
  struct Case {
    const char* plot;
    int row, first, last;  // the one horizontal run drawn (first > last: nothing)
    Point last_position;
    int16_t page_mark;
  } cases[] = {
      // PD alone lowers the pen; PA then draws from IN's P1.
      {"PD;PA1000,279;", 462, 15, 58, {1000, 279}, 1},
      // Each PR pair starts where the previous one ended.
      {"PU1000,1000;PD;PR1000,0,1000,0;", 416, 58, 175, {3000, 1000}, 1},
      // PD and PU honour the mode PR set.
      {"PR;PU750,721;PD1000,0;", 416, 58, 117, {2000, 1000}, 1},
      // PU moves without drawing and without marking the page.
      {"PU0,0,1000,1000;", 0, 1, 0, {1000, 1000}, 0},
      // PA marks the page even with the pen up.
      {"PA1000,1000;", 0, 1, 0, {1000, 1000}, 1},
  };
  for (const auto& c : cases) {
    TestRun t(c.plot);
    t.go();
    EXPECT_EQ(t.out_text(), "") << c.plot;
    if (c.first <= c.last) {
      EXPECT_TRUE(row_run(t, c.row, c.first, c.last, 1)) << c.plot;
      EXPECT_EQ(t.lit_pixels(), c.last - c.first + 1) << c.plot;
    } else {
      EXPECT_EQ(t.lit_pixels(), 0) << c.plot;
    }
    EXPECT_NEAR(t.run.plotter.last_position.x, c.last_position.x, 1e-9) << c.plot;
    EXPECT_NEAR(t.run.plotter.last_position.y, c.last_position.y, 1e-9) << c.plot;
    double x, y;
    t.run.kernel.gfx_where(x, y);
    EXPECT_NEAR(x, c.last_position.x, 1e-9) << c.plot;
    EXPECT_NEAR(y, c.last_position.y, 1e-9) << c.plot;
    EXPECT_EQ(page_marked(t.run, 0), c.page_mark) << c.plot;
  }
}

TEST(Pens, FaultyParametersReportAndStop) {
  struct Case {
    const char* plot;
    const char* message;
    int16_t plot_relative, pen_down;
    long lit;
  } cases[] = {
      {"PA;", "", 0, 0, 0},
      {"PR;", "", 1, 0, 0},
      {"PR;PA5;", "PA: missing value\n", 1, 0, 0},  // the mode stays relative
      {"PR5;", "PR: missing value\n", 0, 0, 0},
      {"PD5;", "PD: missing y-value\n", 0, 1, 0},  // the pen goes down all the same
      {"PD;PU5;", "PU: missing y-value\n", 0, 0, 0},
      // A later pair without y: the points before it are drawn.
      {"PD;PA1000,279,2000;", "get_xy():  missing y-value\n", 0, 1, 44},
  };
  for (const auto& c : cases) {
    TestRun t(c.plot);
    t.go();
    EXPECT_EQ(t.out_text(), c.message) << c.plot;
    EXPECT_EQ(t.run.plotter.plot_relative, c.plot_relative) << c.plot;
    EXPECT_EQ(t.run.plotter.pen_down, c.pen_down) << c.plot;
    EXPECT_EQ(t.lit_pixels(), c.lit) << c.plot;
  }
}

TEST(Pens, LastPositionIsInUserUnitsWhileScaling) {
  TestRun t("SC0,100,0,100;PA50,50;PR10,-5;");
  t.go();
  EXPECT_NEAR(t.run.plotter.last_position.x, 60, 1e-9);
  EXPECT_NEAR(t.run.plotter.last_position.y, 45, 1e-9);
}

TEST(Pens, LastPositionIsReadBackForPaAndPrButKeptAsGivenForPdAndPu) {
  // Under SC0,3,0,7 the point 0.1 does not survive the trip through normalised units
  // unchanged, so the two sources of last_position differ in the last bits.
  struct Case {
    const char* plot;
    bool read_back;
  } cases[] = {
      {"SC0,3,0,7;PA0.1,0.1;", true},
      {"SC0,3,0,7;PU0,0;PR0.1,0.1;", true},
      {"SC0,3,0,7;PD0.1,0.1;", false},
      {"SC0,3,0,7;PU0.1,0.1;", false},
  };
  for (const auto& c : cases) {
    TestRun t(c.plot);
    t.go();
    double x, y;
    t.run.kernel.gfx_where(x, y);
    ASSERT_TRUE(x != 0.1 || y != 0.1) << c.plot << ": the point comes back exactly";
    const Point& last = t.run.plotter.last_position;
    if (c.read_back) {
      EXPECT_EQ(last.x, x) << c.plot;
      EXPECT_EQ(last.y, y) << c.plot;
    } else {
      EXPECT_EQ(last.x, 0.1) << c.plot;
      EXPECT_EQ(last.y, 0.1) << c.plot;
    }
  }
}

TEST(SelectPen, ClampsThePenAndLooksUpItsColour) {
  struct Case {
    const char* plot;
    int16_t pen, colour;
  } cases[] = {
      {"SP;", 0, 0},    {"SP99;", 15, 15}, {"SP-3;", 0, 0},  {"SP2.9;", 2, 14},
      {"SP1;", 1, 15},  {"SP14;", 14, 2},  {"SP15;", 15, 15}, {"SP3;SP;", 0, 0},
  };
  for (const auto& c : cases) {
    TestRun t(c.plot);
    t.go();
    EXPECT_EQ(t.run.plotter.selected_pen, c.pen) << c.plot;
    EXPECT_EQ(t.run.plotter.selected_colour, c.colour) << c.plot;
    EXPECT_EQ(t.run.kernel.state().colour, c.colour) << c.plot;
  }
}

TEST(SelectPen, LinesTakeThePenColourAndPenZeroDrawsNothing) {
  TestRun t("SP2;PU250,279;PD10250,279;SP0;PU250,1000;PD10250,1000;");
  t.go();
  EXPECT_TRUE(row_run(t, 462, 15, 598, 14));
  EXPECT_EQ(t.lit_pixels(), 584);
}

TEST(SelectPen, OneColourModeDrawsEveryPenInColourOne) {
  constexpr int16_t kForcedTwoColourMode = 1;  // 640 x 200, highest colour 1
  for (int pen = 0; pen <= 16; ++pen) {
    TestRun t("SP" + std::to_string(pen) + ";PU250,279;PD10250,7479;");
    t.go(5, kForcedTwoColourMode);
    ASSERT_EQ(t.run.kernel.state().max_colour, 1);
    const int16_t colour = pen == 0 ? 0 : 1;
    EXPECT_EQ(t.run.plotter.selected_colour, colour) << pen;
    long ones = 0, others = 0;
    for (uint8_t p : t.pc.surface().pixels()) {
      ones += p == 1;
      others += p > 1;
    }
    EXPECT_EQ(others, 0) << pen;
    EXPECT_EQ(ones > 0, colour == 1) << pen;
  }
}

}  // namespace
}  // namespace penscope::testing
