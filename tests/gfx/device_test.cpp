// The device transform: drawing through another mapping than the screen's own, clipped by
// a window the plot set and the screen only, dashes and wide pens at the transform's scale.
#include <gtest/gtest.h>

#include "gfx/gfx.h"
#include "gfx/test_screen.h"

namespace penscope::testing {
namespace {

// A 221 x 161 screen, one pixel per normalised unit, the plot area and clip [50, 150] x [40, 120].
struct DeviceScreen : TestScreen {
  DeviceScreen() : TestScreen(220, 160) {
    GraphicsState& g = writable_state(kernel);
    g.active_clip = g.clip_rect = g.plot_area = {50, 150, 40, 120};
    kernel.gfx_set_pen_down(true);
  }
  void line(double x1, double y1, double x2, double y2) { kernel.gfx_line_ndc(x1, y1, x2, y2); }
};

// Normalised (x, y) lands on pixel (2x + 10, y / 2 + 20): zoomed in x and out in y.
constexpr DeviceTransform kZoomed{2, 0.5, 10, 20};

TEST(DeviceTransform, MapsThroughItAndClipsOnlyAtTheScreen) {
  DeviceScreen s;
  s.kernel.gfx_set_device(kZoomed, ClipLimits::window_only);

  // Outside the plot area and the clip rectangle, yet drawn.
  s.line(0, 0, 20, 0);
  EXPECT_EQ(s.lit(), segment(10, 20, 50, 20));

  // Cut at the screen's right edge, column 220.
  s.surface.reset(221, 161);
  s.line(100, 40, 200, 40);
  EXPECT_EQ(s.lit(), segment(210, 40, 220, 40));

  // The world-to-pixel query answers through the transform too (rows counted from the top).
  s.kernel.gfx_set_window(0, 220, 0, 160);
  int16_t column, row;
  EXPECT_EQ(s.kernel.gfx_world_to_pixel(30, 100, column, row), 0);
  EXPECT_EQ(column, 70);
  EXPECT_EQ(row, 160 - 70);
}

TEST(DeviceTransform, TheWindowThePlotSetStillClipsAndUnitsLeaveIt) {
  DeviceScreen s;
  s.kernel.gfx_set_device(kZoomed, ClipLimits::window_only);
  s.kernel.gfx_set_window(0, 220, 0, 160);
  s.kernel.gfx_set_window_clip(5, 15, -10, 10);
  s.kernel.gfx_use_default_units();  // the plotter's limits would clip to the plot area here
  s.line(0, 0, 100, 0);
  EXPECT_EQ(s.lit(), segment(20, 20, 40, 20));

  // Under the plotter's limits the window clip is theirs to set: this one changes nothing.
  DeviceScreen p;
  p.kernel.gfx_set_window_clip(0, 220, 0, 160);
  p.line(0, 80, 220, 80);
  EXPECT_EQ(p.lit(), segment(50, 80, 150, 80));
}

TEST(DeviceTransform, DashesFollowItsScale) {
  // Style 5 (dashes of 2.9 and gaps of 2.1 default units); default units of 1.6
  // normalised units give 4.64 and 3.36 pixels at one pixel per unit: 4 and 3.
  DeviceScreen s;
  writable_state(s.kernel).default_scale = 1.6;
  s.kernel.gfx_set_line_style(5, 0);
  EXPECT_EQ(s.kernel.state().dash_x[0], 4);
  EXPECT_EQ(s.kernel.state().dash_x[1], 3);

  // At two pixels per unit across and half a pixel down: 9 and 6 across, 2 and 1 down.
  s.kernel.gfx_set_device(kZoomed, ClipLimits::window_only);
  EXPECT_EQ(s.kernel.state().dash_x[0], 9);
  EXPECT_EQ(s.kernel.state().dash_x[1], 6);
  EXPECT_EQ(s.kernel.state().dash_y[0], 2);
  EXPECT_EQ(s.kernel.state().dash_y[1], 1);

  // Back to the screen's own, the lengths are the screen's again.
  s.kernel.gfx_set_device(s.kernel.screen_device(), ClipLimits::plotter);
  EXPECT_EQ(s.kernel.state().dash_x[0], 4);
  EXPECT_EQ(s.kernel.state().dash_y[0], 4);
}

TEST(DeviceTransform, FillsAndWideLinesThroughIt) {
  // Normalised (x, y) shows at pixel (2x + 10, 2y + 5); only the screen clips.
  DeviceScreen s;
  s.kernel.gfx_set_device({2, 2, 10, 5}, ClipLimits::window_only);
  const PolygonVertex square[] = {{0, 0, kVertexStartsRing}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  FillPaint paint;
  paint.colour = 3;
  s.kernel.gfx_fill_polygon(square, 4, FillRule::even_odd, paint);
  Pixels want;
  for (int x = 10; x < 30; ++x)
    for (int y = 5; y < 25; ++y) want.insert({x, y});
  EXPECT_EQ(s.lit(), want);

  // A pen 2 units wide is 4 pixels wide through it: its line at y = 0 (row 5) covers rows
  // 3 up to, not including, 7, as a fill covers its edges.
  s.surface.reset(221, 161);
  s.kernel.stroke_pen.active = true;
  s.kernel.stroke_pen.radius_x = s.kernel.stroke_pen.radius_y = 1;
  s.kernel.gfx_stroke_ndc(20, 0, 40, 0);
  s.kernel.gfx_finish_strokes();
  Pixels column;
  for (const auto& p : s.lit())
    if (p.first == 70) column.insert(p);
  EXPECT_EQ(column, segment(70, 3, 70, 6));
}

TEST(DeviceTransform, ZoomedFarInUnderThePlottersLimitsLinesAndPathsAreCutAtTheScreen) {
  // 100000 pixels a unit, normalised (100, 80) on pixel (110, 80): lines that reach far past
  // 16 bits of pixels, within the plotter's limits. A diagonal through (100, 80) lands on
  // y = x - 30 from the bottom row to the top.
  constexpr DeviceTransform kDeep{1e5, 1e5, 110 - 1e7, 80 - 8e6};
  DeviceScreen s;
  s.kernel.gfx_set_device(kDeep, ClipLimits::plotter);
  s.line(99, 79, 101, 81);
  EXPECT_EQ(s.lit(), segment(30, 0, 190, 160));

  // A path gives the pixels its strokes give one by one, walked directly where it is on the
  // screen; one wholly off the screen draws nothing, yet the plot drew.
  const PathPoint path[] = {
      {99, 79, false}, {100, 80, true}, {100.0005, 80, true}, {100.0005, 80.0004, true}, {101, 80.0004, true}};
  DeviceScreen by_lines;
  by_lines.kernel.gfx_set_device(kDeep, ClipLimits::plotter);
  for (int i = 1; i < 5; ++i) by_lines.line(path[i - 1].x, path[i - 1].y, path[i].x, path[i].y);
  s.surface.reset(221, 161);
  s.kernel.gfx_path_ndc(path, 5);
  EXPECT_EQ(s.lit(), by_lines.lit());
  EXPECT_GT(s.lit().size(), 100u);
  s.surface.reset(221, 161);
  KernelTestAccess::drew(s.kernel) = false;
  const PathPoint away[] = {{60, 50, false}, {61, 50, true}, {61, 51, true}};
  s.kernel.gfx_path_ndc(away, 3);
  EXPECT_TRUE(s.lit().empty());
  EXPECT_TRUE(s.kernel.drew());
}

}  // namespace
}  // namespace penscope::testing
