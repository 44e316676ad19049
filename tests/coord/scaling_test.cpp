// IP, IR, SC and PS: the scaling points, user units and plot size. Pixels are worked out
// by hand for A size on the VGA 640 x 480 mode (P1 at column 15, row 462; P2 at column
// 598, row 11).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "coord/coord.h"
#include "coord/pixel_checks.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

// Draws the bottom edge and the right edge of the user square 0..100 (or the given end).
TEST(Scale, UserRangesLandOnTheirPixels) {
  struct Case {
    const char* plot;
    ScLimits limits;
    int left_column, right_column;  // of user x 0 and the right-hand end, on row 462
  } cases[] = {
      // Anisotropic: (0,0) on P1 and (100,100) on P2.
      {"SC0,100,0,100;PU0,0;PD100,0,100,100;", {0, 0, 100, 100}, 15, 598},
      // Isotropic: sx = 100 > sy = 72, so x widens to 138.89 split evenly: -19.44..119.44.
      {"SC0,100,0,100,1;PU0,0;PD100,0,100,100;", {-19.4444, 0, 119.4444, 100}, 96, 517},
      // All of the slack on the right.
      {"SC0,100,0,100,1,0,100;PU0,0;PD100,0,100,100;", {0, 0, 138.8889, 100}, 15, 435},
      // Point factor 10: 10000 / 10 and 7200 / 10 user units between P1 and P2.
      {"SC0,10,0,10,2;PU0,0;PD1000,0,1000,720;", {0, 0, 1000, 720}, 15, 598},
      // A tie of |sx| and |sy| adjusts y: sx = -1 and sy = 1 give h = -7200, so the y range
      // turns round (7200..0) while x keeps its own reversed range.
      {"SC10000,0,0,7200,1;PU10000,7200;PD0,7200,0,0;", {10000, 7200, 0, 0}, 15, 598},
      // The type is truncated: 2.9 is type 2.
      {"SC0,100,0,100,2.9;PU0,0;PD100,0,100,72;", {0, 0, 100, 72}, 15, 598},
  };
  for (const auto& c : cases) {
    TestRun t(c.plot);
    t.go();
    const PlotterState& ps = t.run.plotter;
    EXPECT_EQ(ps.scaling_on, 1) << c.plot;
    EXPECT_NEAR(ps.sc_limits.xmin, c.limits.xmin, 1e-4) << c.plot;
    EXPECT_NEAR(ps.sc_limits.ymin, c.limits.ymin, 1e-4) << c.plot;
    EXPECT_NEAR(ps.sc_limits.xmax, c.limits.xmax, 1e-4) << c.plot;
    EXPECT_NEAR(ps.sc_limits.ymax, c.limits.ymax, 1e-4) << c.plot;
    EXPECT_EQ(ps.user_window.xmin, ps.sc_limits.xmin) << c.plot;
    EXPECT_EQ(ps.user_window.xmax, ps.sc_limits.xmax) << c.plot;
    EXPECT_TRUE(row_run(t, 462, c.left_column, c.right_column, 1)) << c.plot;
    EXPECT_TRUE(column_run(t, c.right_column, 11, 462, 1)) << c.plot;
    EXPECT_EQ(t.lit_pixels(), (c.right_column - c.left_column + 1) + 451) << c.plot;
  }
}

TEST(Scale, FaultyInstructionsReportAndChangeNothing) {
  struct Case {
    const char* sc;
    const char* message;
  } cases[] = {
      {"SC0;", "Error: expecting x_2 from SC instruction\n"},
      {"SC0,100;", "SC: missing y1 or y2 argument\n"},
      {"SC0,100,0;", "get_xy():  missing y-value\nSC: missing y1 or y2 argument\n"},
      {"SC0,0,0,100;", "Error: zero range in X or Y in SC instruction\n"},
      {"SC0,100,5,5,1;", "Error: zero range in X or Y in SC instruction\n"},
      {"SC0,100,0,100,1,5;", "Error: expecting bottom argument from SC instruction\n"},
      {"SC0,0,0,10,2;", "Error: x-factor or y-factor in type-2 SC instruction is zero\n"},
      {"SC0,10,0,0,2;", "Error: x-factor or y-factor in type-2 SC instruction is zero\n"},
      {"SC0,100,0,100,3;", "Error: illegal arguments to type 3 SC instruction\n"},
      {"SC0,100,0,100,-1;", "Error: illegal arguments to type -1 SC instruction\n"},
      // The type is a 16-bit code: beyond its range it stops at the end.
      {"SC0,100,0,100,70000;", "Error: illegal arguments to type 32767 SC instruction\n"},
  };
  for (const auto& c : cases) {
    TestRun t(std::string("SC0,10,0,20;") + c.sc);
    t.go();
    const PlotterState& ps = t.run.plotter;
    EXPECT_EQ(t.out_text(), c.message) << c.sc;
    EXPECT_EQ(ps.scaling_on, 1) << c.sc;
    EXPECT_EQ(ps.user_window.xmax, 10) << c.sc;
    EXPECT_EQ(ps.user_window.ymax, 20) << c.sc;
    EXPECT_EQ(ps.sc_limits.xmax, 10) << c.sc;
    EXPECT_EQ(ps.sc_limits.ymax, 20) << c.sc;
  }
}

TEST(Scale, OnlyTheIllegalTypeAndIrMessagesAppearWithoutDebug) {
  TestRun t("SC0;SC0,0,0,100;SC0,100,0,100,7;IP1,2,3;IR1,2,3;PS5;IW1;");
  t.go(5, 0, 0, 0);
  EXPECT_EQ(t.out_text(), "Error: illegal arguments to type 7 SC instruction\nIR: missing P2 y-value\n");
}

TEST(Scale, IsotropicScaleWithP1AndP2OnOneLineKeepsTheLimitsAsGiven) {
  // One of sx and sy is 0, so there is no shape to keep and the widened range would be
  // infinite; the limits stand as given and the mapping is that of type 0.
  for (const char* ip : {"IP5000,279,5000,7479;", "IP250,3000,10250,3000;", "IP5000,5000,5000,5000;"}) {
    TestRun isotropic(std::string(ip) + "SC0,100,0,100,1;");
    isotropic.go();
    TestRun plain(std::string(ip) + "SC0,100,0,100;");
    plain.go();
    const PlotterState& ps = isotropic.run.plotter;
    EXPECT_EQ(isotropic.out_text(), "") << ip;
    EXPECT_EQ(ps.scaling_on, 1) << ip;
    EXPECT_EQ(ps.sc_limits.xmin, 0) << ip;
    EXPECT_EQ(ps.sc_limits.ymin, 0) << ip;
    EXPECT_EQ(ps.sc_limits.xmax, 100) << ip;
    EXPECT_EQ(ps.sc_limits.ymax, 100) << ip;
    const GraphicsState& g = isotropic.run.kernel.state();
    EXPECT_TRUE(std::isfinite(g.window_x_min) && std::isfinite(g.window_y_min)) << ip;
    EXPECT_TRUE(std::isfinite(g.scale_x) && std::isfinite(g.scale_y)) << ip;
    EXPECT_EQ(g.window_x_min, plain.run.kernel.state().window_x_min) << ip;
    EXPECT_EQ(g.window_y_min, plain.run.kernel.state().window_y_min) << ip;
    EXPECT_EQ(g.scale_x, plain.run.kernel.state().scale_x) << ip;
    EXPECT_EQ(g.scale_y, plain.run.kernel.state().scale_y) << ip;
  }
}

TEST(Scale, ScAloneReturnsToPlotterUnitsAndKeepsTheLastLimits) {
  TestRun t(std::string("SC0,100,0,100;SC;") + kAcrossAt3000);
  t.go();
  const PlotterState& ps = t.run.plotter;
  EXPECT_EQ(ps.scaling_on, 0);
  EXPECT_EQ(ps.user_window.xmin, 250);
  EXPECT_EQ(ps.user_window.ymax, 7479);
  EXPECT_EQ(ps.sc_limits.xmax, 100);
  EXPECT_TRUE(row_run(t, 291, 15, 598, 1));
}

TEST(Scale, SuccessfulScReexpressesUserUnitAnchorAndSpacings) {
  TestRun t("SC0,100,0,100;");
  ASSERT_TRUE(t.start());
  PlotterState& ps = t.run.plotter;
  ps.fill_anchor = {.user_x = 50, .user_y = 50, .plu_x = 0, .plu_y = 0, .units = 2};
  ps.fill_params[2] = {2, 5.0, 0, 0};
  ps.fill_params[3] = {1, 5.0, 0, 123};
  t.interpret();
  // 50 user units are 5000 plotter units in x and 3600 in y from P1.
  EXPECT_NEAR(ps.fill_anchor.plu_x, 5250, 1e-9);
  EXPECT_NEAR(ps.fill_anchor.plu_y, 3879, 1e-9);
  EXPECT_NEAR(ps.fill_params[2].spacing, 500, 1e-9);
  EXPECT_EQ(ps.fill_params[3].spacing, 123);  // given in plotter units: stays
}

TEST(Scale, AnchorGivenInPlotterUnitsStaysPut) {
  TestRun t("SC0,100,0,100;");
  ASSERT_TRUE(t.start());
  t.run.plotter.fill_anchor = {.user_x = 700, .user_y = 800, .plu_x = 700, .plu_y = 800, .units = 1};
  t.interpret();
  EXPECT_EQ(t.run.plotter.fill_anchor.plu_x, 700);
  EXPECT_EQ(t.run.plotter.fill_anchor.plu_y, 800);
}

TEST(ScalingPoints, ParametersPlaceP1AndP2) {
  struct Case {
    const char* plot;
    int16_t plotter_type;
    Point p1, p2;
  } cases[] = {
      {"IR25,25,75,75;", 0, {2575, 1912.5}, {7725, 5737.5}},
      {"IR50,50;", 0, {5150, 3825}, {15150, 11025}},  // P2 moves with P1
      {"IP1000,1000;", 0, {1000, 1000}, {11000, 8200}},
      {"IP-3,4,5,6;", 0, {-3, 4}, {5, 6}},
      {"IP1000;", 0, {250, 279}, {10250, 7479}},  // one value: nothing changes
      {"IP1000,1000,2000,2000;IP;", 0, {250, 279}, {10250, 7479}},
      {"IR0,0,100,100;", 1, {-4508, -3718}, {4508, 3718}},  // centred hard clip
  };
  for (const auto& c : cases) {
    TestRun t(c.plot);
    t.go(5, 0, c.plotter_type);
    const PlotterState& ps = t.run.plotter;
    EXPECT_EQ(ps.p1.x, c.p1.x) << c.plot;
    EXPECT_EQ(ps.p1.y, c.p1.y) << c.plot;
    EXPECT_EQ(ps.p2.x, c.p2.x) << c.plot;
    EXPECT_EQ(ps.p2.y, c.p2.y) << c.plot;
    EXPECT_EQ(t.out_text(), "") << c.plot;
  }
}

TEST(ScalingPoints, MissingP2YLeavesP1P2) {
  for (const char* plot : {"IP1,2,3;", "IR1,2,3;"}) {
    TestRun t(plot);
    t.go();
    EXPECT_EQ(t.out_text(), std::string(plot).substr(0, 2) + ": missing P2 y-value\n");
    EXPECT_EQ(t.run.plotter.p1.x, 250) << plot;
    EXPECT_EQ(t.run.plotter.p2.x, 10250) << plot;
  }
}

TEST(ScalingPoints, NewP1P2MoveTheClipButNotThePlotterUnits) {
  struct Case {
    const char* ip;
    int first, last;
  } cases[] = {
      {"IR25,25,75,75;", 150, 451},
      // P2 beyond the hard clip: the clip stops at the edge of the paper area.
      {"IP1000,1000;", 58, 601},
  };
  for (const auto& c : cases) {
    TestRun t(std::string(c.ip) + kAcrossAt3000);
    t.go();
    EXPECT_TRUE(row_run(t, 291, c.first, c.last, 1)) << c.ip;
  }
}

TEST(ScalingPoints, KeepScalingOnButReturnToPlotterUnits) {
  TestRun t(std::string("SC0,10,0,10;IP;") + kAcrossAt3000);
  t.go();
  EXPECT_EQ(t.run.plotter.scaling_on, 1);
  EXPECT_EQ(t.run.plotter.user_window.xmin, 250);
  EXPECT_TRUE(row_run(t, 291, 15, 598, 1));
}

TEST(PlotSize, SetsP1P2BeforeAnythingIsDrawn) {
  struct Case {
    const char* plot;
    int16_t plotter_type;
    Point p1, p2;
    const char* message;
  } cases[] = {
      {"PS5000,4000;", 0, {0, 0}, {5000, 4000}, ""},
      {"PS5000,4000;", 1, {-2500, -2000}, {2500, 2000}, ""},
      {"PS;", 0, {0, 0}, {8900, 7350}, ""},
      {"PU100,100;PS5000,4000;", 0, {0, 0}, {5000, 4000}, ""},  // PU marks no page
      {"PD;PA100,100;PS5000,4000;", 0, {250, 279}, {10250, 7479}, ""},
      {"PS5000;", 0, {250, 279}, {10250, 7479}, "PS: missing y-parameter\n"},
      {"PS0,4000;", 0, {250, 279}, {10250, 7479}, ""},
      {"PS-5,4000;", 0, {250, 279}, {10250, 7479}, ""},
  };
  for (const auto& c : cases) {
    TestRun t(c.plot);
    t.go(5, 0, c.plotter_type);
    const PlotterState& ps = t.run.plotter;
    EXPECT_EQ(ps.p1.x, c.p1.x) << c.plot << " type " << c.plotter_type;
    EXPECT_EQ(ps.p1.y, c.p1.y) << c.plot << " type " << c.plotter_type;
    EXPECT_EQ(ps.p2.x, c.p2.x) << c.plot << " type " << c.plotter_type;
    EXPECT_EQ(ps.p2.y, c.p2.y) << c.plot << " type " << c.plotter_type;
    EXPECT_EQ(t.out_text(), c.message) << c.plot;
  }
}

TEST(PlotSize, ClipFollowsTheNewP1P2) {
  // Type 0: x 0..5000 at y = 2000.
  TestRun plain("PS5000,4000;PU0,2000;PD10300,2000;");
  plain.go();
  EXPECT_TRUE(row_run(plain, 354, 0, 292, 1));
  // Type 1 (-dpA): x -2500..2500 at y = 0, on a paper centred on the origin.
  TestRun centred("PS5000,4000;PU-4508,0;PD4508,0;");
  centred.go(5, 0, 1);
  EXPECT_TRUE(row_run(centred, 239, 134, 467, 1));
}

}  // namespace
}  // namespace penscope::testing
