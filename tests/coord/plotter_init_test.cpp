// IN and DF: what each resets and what each leaves alone.
#include <gtest/gtest.h>

#include <string>

#include "coord/coord.h"
#include "coord/pixel_checks.h"
#include "interp/interp.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

TEST(PlotterInit, InAfterScalingRestoresTheDefaultP1P2AndPlotterUnits) {
  for (const char* in : {"IN;", "IN5;"}) {
    TestRun t(std::string("IP100,100,5000,5000;SC0,10,0,10;") + in + "PD;PA10250,279;");
    t.go();
    const PlotterState& ps = t.run.plotter;
    EXPECT_EQ(ps.p1.x, 250) << in;
    EXPECT_EQ(ps.p1.y, 279) << in;
    EXPECT_EQ(ps.p2.x, 10250) << in;
    EXPECT_EQ(ps.p2.y, 7479) << in;
    EXPECT_EQ(ps.scaling_on, 0) << in;
    // IN leaves the pen at P1: the line runs along the bottom of the P1-P2 frame.
    EXPECT_TRUE(row_run(t, 462, 15, 598, 1)) << in;
    EXPECT_EQ(t.lit_pixels(), 584) << in;
  }
}

TEST(PlotterInit, InClipsToTheP1P2Rectangle) {
  TestRun t(std::string(kAcrossAt3000) + "PU1000,0;PD1000,7650;");
  t.go();
  EXPECT_TRUE(row_run(t, 291, 15, 598, 1));
  EXPECT_TRUE(column_run(t, 58, 11, 462, 1));
}

TEST(PlotterInit, InResetsPenFillsAnchorPageAndLabelState) {
  TestRun t("SP3;PD;PA1000,279;SM*;PR;IN;");
  ASSERT_TRUE(t.start());
  PlotterState& ps = t.run.plotter;
  ps.fill_type = 3;
  ps.fill_params[2] = {2, 7.0, 45.0, 700.0};
  ps.fill_params[3] = {1, 0.0, 30.0, 50.0};
  ps.fill_params[1] = {1, 0.0, 10.0, 99.0};
  ps.label_terminator = '#';
  ps.tick_percent = {3, 4};
  t.interpret();

  EXPECT_EQ(ps.pen_down, 0);
  EXPECT_EQ(ps.plot_relative, 0);
  EXPECT_EQ(ps.symbol_mode, 0);
  EXPECT_EQ(ps.selected_pen, 3);  // IN keeps the pen
  EXPECT_EQ(ps.last_position.x, 250);
  EXPECT_EQ(ps.last_position.y, 279);
  EXPECT_EQ(ps.fill_type, 0);
  for (int index : {2, 3}) {
    EXPECT_EQ(ps.fill_params[index].spacing_mode, 0) << index;
    EXPECT_EQ(ps.fill_params[index].spacing_user, 0) << index;
    EXPECT_EQ(ps.fill_params[index].angle, 0) << index;
    EXPECT_EQ(ps.fill_params[index].spacing, 0) << index;
  }
  EXPECT_EQ(ps.fill_params[1].spacing, 99.0);  // only FT 3 and FT 4 have settings to reset
  EXPECT_EQ(ps.fill_anchor.units, 1);
  EXPECT_EQ(ps.fill_anchor.plu_x, 250);
  EXPECT_EQ(ps.fill_anchor.plu_y, 279);
  EXPECT_EQ(ps.label_terminator, 3);
  EXPECT_EQ(ps.tick_percent.positive, 0.5);
  EXPECT_EQ(ps.tick_percent.negative, 0.5);
  EXPECT_EQ(ps.tick_length.pos_x, 50);  // 0.5 % of 10000
  EXPECT_EQ(ps.tick_length.neg_y, 36);  // 0.5 % of 7200
  EXPECT_EQ(page_marked(t.run, 0), 0);
  // IN does not clear the screen.
  EXPECT_TRUE(row_run(t, 462, 15, 58, 13));
  double x, y;
  t.run.kernel.gfx_where(x, y);
  EXPECT_EQ(x, 250);
  EXPECT_EQ(y, 279);
}

TEST(PlotterInit, DfKeepsP1P2ButSwitchesScalingOffAndClipsToThem) {
  TestRun t(std::string("IP100,100,5000,5000;SC0,10,0,10;DF;") + kAcrossAt3000);
  t.go();
  const PlotterState& ps = t.run.plotter;
  EXPECT_EQ(ps.p1.x, 100);
  EXPECT_EQ(ps.p2.x, 5000);
  EXPECT_EQ(ps.scaling_on, 0);
  EXPECT_EQ(ps.user_window.xmin, 100);
  EXPECT_EQ(ps.user_window.xmax, 5000);
  // Plotter units again, clipped to x 100..5000.
  EXPECT_TRUE(row_run(t, 291, 6, 292, 1));
  EXPECT_EQ(t.lit_pixels(), 287);
}

TEST(PlotterInit, DfLeavesPenPositionFillsAndPageMark) {
  TestRun t("PD;PA1000,1000;PR;SM*;LT3;IW1000,1000,2000,2000;DF;");
  ASSERT_TRUE(t.start());
  PlotterState& ps = t.run.plotter;
  ps.fill_type = 2;
  ps.fill_params[2] = {1, 0.0, 45.0, 70.0};
  t.interpret();
  EXPECT_EQ(ps.pen_down, 1);
  EXPECT_EQ(ps.plot_relative, 0);
  EXPECT_EQ(ps.symbol_mode, 0);
  EXPECT_EQ(ps.input_window_on, 0);
  EXPECT_NEAR(ps.last_position.x, 1000, 1e-9);
  EXPECT_NEAR(ps.last_position.y, 1000, 1e-9);
  EXPECT_EQ(ps.fill_type, 2);
  EXPECT_EQ(ps.fill_params[2].spacing, 70.0);
  EXPECT_EQ(page_marked(t.run, 0), 1);
  EXPECT_EQ(t.run.kernel.state().line_style, 1);
  EXPECT_EQ(ps.chord_angle_mode, 1);
  EXPECT_EQ(ps.label_origin, 1);
}

TEST(PlotterInit, CharacterSizesAreRelativeOnlyForPlotterTypes2And3) {
  const int expected[] = {0, 0, 1, 1};
  for (int16_t type = 0; type <= 3; ++type) {
    TestRun t("DF;");
    ASSERT_TRUE(t.start(5, 0, type));
    t.run.plotter.size_relative = static_cast<int16_t>(1 - expected[type]);
    t.run.plotter.sr_size = {2, 3};
    t.run.plotter.si_size = {4, 5};
    t.interpret();
    EXPECT_EQ(t.run.plotter.size_relative, expected[type]) << "plotter type " << type;
    EXPECT_EQ(t.run.plotter.sr_size.x, 0.75);
    EXPECT_EQ(t.run.plotter.sr_size.y, 1.5);
    // The size in force is applied: a relative size is kept in centimetres too, here
    // 0.75 % of 10000 and 1.5 % of 7200 plotter units.
    const Point si = expected[type] ? Point{10000 * 2.54e-5 * 0.75, 7200 * 2.54e-5 * 1.5} : Point{0.19, 0.27};
    EXPECT_EQ(t.run.plotter.si_size.x, si.x);
    EXPECT_EQ(t.run.plotter.si_size.y, si.y);
  }
}

}  // namespace
}  // namespace penscope::testing
