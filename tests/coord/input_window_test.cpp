// IW: the clip rectangle, cut down to P1-P2 and re-applied after every change of scaling.
// Pixels worked out by hand for A size on the VGA 640 x 480 mode.
#include <gtest/gtest.h>

#include <string>

#include "coord/coord.h"
#include "coord/pixel_checks.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

TEST(InputWindow, ClipsLinesToTheWindowAndCutsItDownToP1P2) {
  struct Case {
    const char* iw;
    int first, last;  // columns of the clipped line on row 291
    PixelBox box;
  } cases[] = {
      {"IW1000,1000,5000,5000;", 58, 292, {58, 292, 63, 313}},
      {"IW0,0,20000,20000;", 15, 598, {15, 598, 17, 468}},
      {"IW1000,1000,5000,5000;IW;", 15, 598, {15, 598, 17, 468}},
      {"SC0,100,0,100;SC;IW;", 15, 598, {15, 598, 17, 468}},  // unscaled limits
  };
  for (const auto& c : cases) {
    TestRun t(std::string(c.iw) + kAcrossAt3000);
    t.go();
    EXPECT_TRUE(row_run(t, 291, c.first, c.last, 1)) << c.iw;
    const PixelBox& box = t.run.plotter.iw_pixel_box;
    EXPECT_EQ(box.left, c.box.left) << c.iw;
    EXPECT_EQ(box.right, c.box.right) << c.iw;
    EXPECT_EQ(box.bottom, c.box.bottom) << c.iw;
    EXPECT_EQ(box.top, c.box.top) << c.iw;
  }
}

TEST(InputWindow, WithoutParametersUsesTheScLimitsWhileScaling) {
  // User y 50 is screen row 236; the window returns to the whole user square.
  TestRun t("SC0,100,0,100;IW20,20,40,40;IW;PU-10,50;PD110,50;");
  t.go();
  EXPECT_EQ(t.run.plotter.input_window_on, 0);
  EXPECT_TRUE(row_run(t, 236, 15, 598, 1));
}

TEST(InputWindow, KeepsItsNumbersAcrossScAndThenLetsNothingThrough) {
  // Re-applied as user units and cut to 0..100, the window becomes x 1000..100: inverted.
  TestRun t("IW1000,1000,5000,5000;SC0,100,0,100;PU0,50;PD100,50;PU50,0;PD50,100;PU0,0;PD100,100;");
  t.go();
  const PlotterState& ps = t.run.plotter;
  EXPECT_EQ(ps.input_window_on, 1);
  EXPECT_EQ(ps.input_window.x1, 1000);
  EXPECT_EQ(ps.input_window.x2, 5000);
  const Rect& clip = t.run.kernel.state().clip_rect;
  EXPECT_GT(clip.x_min, clip.x_max);
  EXPECT_GT(clip.y_min, clip.y_max);
  EXPECT_EQ(t.lit_pixels(), 0);
}

TEST(InputWindow, FaultyWindowsReportAndKeepTheWindowInForce) {
  struct Case {
    const char* iw;
    const char* message;
  } cases[] = {
      {"IW2000;", "Error: expecting y1 from IW instruction\n"},
      {"IW2000,2000;", "IW:  missing x2 or y2 argument\n"},
      {"IW2000,2000,3000;", "get_xy():  missing y-value\nIW:  missing x2 or y2 argument\n"},
      {"IW2000,1000,2000,5000;", "Error: zero range in X or Y in SC instruction\n"},
      {"IW1000,2000,5000,2000;", "Error: zero range in X or Y in SC instruction\n"},
  };
  for (const auto& c : cases) {
    TestRun t(std::string("IW1000,1000,5000,5000;") + c.iw + kAcrossAt3000);
    t.go();
    EXPECT_EQ(t.out_text(), c.message) << c.iw;
    EXPECT_EQ(t.run.plotter.input_window.x1, 1000) << c.iw;
    EXPECT_TRUE(row_run(t, 291, 58, 292, 1)) << c.iw;
  }
}

TEST(InputWindow, P1RightOfP2SwapsTheCornerRoles) {
  // P1 right of P2 mirrors plotter x (P1 stands for the smaller x); the swap keeps the
  // clip rectangle in left-to-right order. x 1000..5000 lands on columns 555..321.
  TestRun t(std::string("IP10250,279,250,7479;IW1000,1000,5000,5000;") + kAcrossAt3000);
  t.go();
  EXPECT_TRUE(row_run(t, 291, 321, 555, 1));
  const PixelBox& box = t.run.plotter.iw_pixel_box;
  EXPECT_EQ(box.left, 321);
  EXPECT_EQ(box.right, 555);

  // Without a window the clip is the whole P1-P2 rectangle, not an inverted one.
  TestRun whole(std::string("IP10250,279,250,7479;") + kAcrossAt3000);
  whole.go();
  EXPECT_TRUE(row_run(whole, 291, 15, 598, 1));
}

// Under window-only limits (here with the screen's own mapping) P1-P2 bounds nothing: a line
// beyond the paper runs across the whole screen, and only a window the plot set clips, by
// its own corners. The fill's pixel box follows: the window's, or the screen.
TEST(InputWindow, UnderWindowOnlyLimitsOnlyTheWindowThePlotSetClips) {
  struct Case {
    const char* iw;
    int first, last;  // columns of the clipped line on row 291
    PixelBox box;
  } cases[] = {
      {"", 0, 639, {0, 639, 0, 479}},
      {"IW-5000,1000,5000,5000;", 0, 292, {0, 292, 63, 313}},
      {"IW-5000,1000,5000,5000;IW;", 0, 639, {0, 639, 0, 479}},
  };
  for (const auto& c : cases) {
    TestRun t(std::string(c.iw) + "PU-20000,3000;PD20000,3000;");
    ASSERT_TRUE(t.start());
    set_device(t.run, t.kernel.screen_device(), ClipLimits::window_only);
    t.interpret();
    EXPECT_TRUE(row_run(t, 291, c.first, c.last, 1)) << c.iw;
    const PixelBox& box = t.run.plotter.iw_pixel_box;
    EXPECT_EQ(box.left, c.box.left) << c.iw;
    EXPECT_EQ(box.right, c.box.right) << c.iw;
    EXPECT_EQ(box.bottom, c.box.bottom) << c.iw;
    EXPECT_EQ(box.top, c.box.top) << c.iw;
    // The interpreter's own clip rectangle is what it would be under the plotter's limits.
    EXPECT_LE(t.kernel.state().clip_rect.x_min, t.kernel.state().clip_rect.x_max) << c.iw;
    EXPECT_GE(t.kernel.state().clip_rect.x_min, t.kernel.state().plot_area.x_min) << c.iw;
  }
}

}  // namespace
}  // namespace penscope::testing
