// Where the paper lands on the screen and how P1, P2 and the user range map onto it.
// Expected pixels are worked out by hand for the VGA 640 x 480 mode (639 / 220 and
// 479 / 160 pixels per normalised unit).
#include <gtest/gtest.h>

#include <cmath>

#include "coord/coord.h"
#include "coord/pixel_checks.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

constexpr int16_t kA4 = 0, kA = 5;

struct PaperCase {
  const char* name;
  int16_t paper;
  int16_t plotter_type;
  double area_width, area_height;
  Point p1, p2;
  double hard_clip_min_x, hard_clip_max_x, hard_clip_min_y, hard_clip_max_y;
  int p1_column, p1_row, p2_column, p2_row;
};

// A size: 11000 / 8500 x 160 = 207.06 wide; A4: 220 / (11693 / 8268) = 155.56 high.
const PaperCase kPapers[] = {
    {"A", kA, 0, 207.0588, 160.0, {250, 279}, {10250, 7479}, 0, 10300, 0, 7650, 15, 462, 598, 11},
    {"A4", kA4, 0, 220.0, 155.5597, {603, 521}, {10603, 7721}, 0, 11040, 0, 7721, 35, 448, 614, 13},
    {"dpA", kA, 1, 207.0588, 160.0, {-3908, -3118}, {3908, 3118}, -4508, 4508, -3718, 3718, 40, 440, 561, 39},
};

TEST(ScreenFit, HardClipFillsThePaperAreaAndP1P2LandOnTheirPixels) {
  for (const PaperCase& c : kPapers) {
    SCOPED_TRACE(c.name);
    TestRun t("");
    ASSERT_TRUE(t.start(c.paper, 0, c.plotter_type));
    const PlotterState& ps = t.run.plotter;
    const GraphicsState& g = t.run.kernel.state();

    EXPECT_NEAR(g.plot_area.x_max, c.area_width, 1e-4);
    EXPECT_NEAR(g.plot_area.y_max, c.area_height, 1e-4);
    EXPECT_EQ(ps.p1.x, c.p1.x);
    EXPECT_EQ(ps.p1.y, c.p1.y);
    EXPECT_EQ(ps.p2.x, c.p2.x);
    EXPECT_EQ(ps.p2.y, c.p2.y);

    // The kernel window is the hard-clip rectangle in plotter units.
    EXPECT_NEAR(g.window_x_min, c.hard_clip_min_x, 1e-9);
    EXPECT_NEAR(g.window_y_min, c.hard_clip_min_y, 1e-9);
    EXPECT_NEAR((c.hard_clip_max_x - c.hard_clip_min_x) * g.scale_x, g.plot_area.x_max, 1e-9);
    EXPECT_NEAR((c.hard_clip_max_y - c.hard_clip_min_y) * g.scale_y, g.plot_area.y_max, 1e-9);

    EXPECT_EQ(ps.user_per_plu.x, 1.0);
    EXPECT_EQ(ps.user_per_plu.y, 1.0);
    EXPECT_EQ(ps.unscaled_limits.x1, c.p1.x);
    EXPECT_EQ(ps.unscaled_limits.y1, c.p1.y);
    EXPECT_EQ(ps.unscaled_limits.x2, c.p2.x);
    EXPECT_EQ(ps.unscaled_limits.y2, c.p2.y);

    int16_t column, row;
    ASSERT_EQ(t.run.kernel.gfx_world_to_pixel(c.p1.x, c.p1.y, column, row), 0);
    EXPECT_EQ(column, c.p1_column);
    EXPECT_EQ(row, c.p1_row);
    ASSERT_EQ(t.run.kernel.gfx_world_to_pixel(c.p2.x, c.p2.y, column, row), 0);
    EXPECT_EQ(column, c.p2_column);
    EXPECT_EQ(row, c.p2_row);
  }
}

TEST(ScreenFit, LinesAlongTheP1P2FrameLandOnTheFramePixels) {
  TestRun t("PU250,279;PD10250,279,10250,7479,250,7479,250,279;");
  t.go();
  EXPECT_TRUE(row_run(t, 462, 15, 598, 1));
  EXPECT_TRUE(row_run(t, 11, 15, 598, 1));
  EXPECT_TRUE(column_run(t, 15, 11, 462, 1));
  EXPECT_TRUE(column_run(t, 598, 11, 462, 1));
  EXPECT_EQ(t.lit_pixels(), 2 * 584 + 2 * 450);
}

TEST(ScreenFit, UserPerPluFollowsTheUserRangeNotTheOrderOfP1AndP2) {
  struct Case {
    const char* plot;
    double x, y;
  } cases[] = {
      {"SC0,100,0,100;", 0.01, 100.0 / 7200},
      {"SC100,0,0,100;", -0.01, 100.0 / 7200},
      {"IP10250,279,250,7479;SC0,100,0,100;", 0.01, 100.0 / 7200},
      {"IP10250,7479,250,279;SC0,100,100,0;", 0.01, -100.0 / 7200},
      {"IP10250,279,250,7479;", 1.0, 1.0},
  };
  for (const Case& c : cases) {
    TestRun t(c.plot);
    t.go();
    EXPECT_NEAR(t.run.plotter.user_per_plu.x, c.x, 1e-15) << c.plot;
    EXPECT_NEAR(t.run.plotter.user_per_plu.y, c.y, 1e-15) << c.plot;
  }
}

TEST(ScreenFit, ReversedUserRangeMirrorsThePicture) {
  // SC100,0: user x 0 stands for P2's x, so a line at x = 0 runs up the right edge.
  TestRun t("SC100,0,0,100;PU0,0;PD0,100;");
  t.go();
  EXPECT_TRUE(column_run(t, 598, 11, 462, 1));
  EXPECT_EQ(t.lit_pixels(), 452);
}

TEST(ScreenFit, EqualP1AndP2XUseWidthOneInsteadOfDividingByZero) {
  TestRun t("IP5000,279,5000,7479;SC0,100,0,100;");
  t.go();
  const PlotterState& ps = t.run.plotter;
  // kx = 100 / 1: the window starts 5000 plotter units x 100 left of user 0.
  EXPECT_EQ(ps.user_per_plu.x, 100.0);
  EXPECT_EQ(t.run.kernel.state().window_x_min, -500000.0);
  EXPECT_TRUE(std::isfinite(t.run.kernel.state().scale_x));
  EXPECT_TRUE(std::isfinite(t.run.kernel.state().scale_y));
}

TEST(ScreenFit, P1AndP2OnOneLineStillDrawInPlotterUnits) {
  // Without SC the user range on that axis is empty as well; plotter units must stay
  // plotter units, and the line along P1-P2 is the one thing the clip lets through.
  struct Case {
    const char* plot;
    bool vertical;
    int at, first, last;  // column (vertical) or row, and the run along it
  } cases[] = {
      {"IP5000,279,5000,7479;PU5000,0;PD5000,7650;", true, 292, 11, 462},
      {"IP250,3000,10250,3000;PU0,3000;PD10300,3000;", false, 291, 15, 598},
  };
  for (const auto& c : cases) {
    TestRun t(c.plot);
    t.go();
    EXPECT_EQ(t.run.plotter.user_per_plu.x, 1.0) << c.plot;
    EXPECT_EQ(t.run.plotter.user_per_plu.y, 1.0) << c.plot;
    EXPECT_EQ(t.run.kernel.state().window_x_min, 0.0) << c.plot;
    EXPECT_EQ(t.run.kernel.state().window_y_min, 0.0) << c.plot;
    if (c.vertical)
      EXPECT_TRUE(column_run(t, c.at, c.first, c.last, 1)) << c.plot;
    else
      EXPECT_TRUE(row_run(t, c.at, c.first, c.last, 1)) << c.plot;
    EXPECT_EQ(t.lit_pixels(), c.last - c.first + 1) << c.plot;
  }
}

}  // namespace
}  // namespace penscope::testing
