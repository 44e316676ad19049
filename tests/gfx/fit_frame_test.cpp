// A fit frame chosen for the drawing: measuring extents, drawing through the fit frame's own mapping,
// clipping by the input window and the screen only, dashes at the fit frame's scale.
#include <gtest/gtest.h>

#include "gfx/gfx.h"
#include "gfx/test_screen.h"

namespace penscope::testing {
namespace {

// A 221 x 161 screen, one pixel per normalised unit, the plot area and clip [50, 150] x [40, 120].
struct FitFrameScreen : TestScreen {
  FitFrameScreen() : TestScreen(220, 160) {
    kernel.g.active_clip = kernel.g.clip_rect = kernel.g.plot_area = {50, 150, 40, 120};
    kernel.g.kernel_pen_down = 1;
  }
  void line(double x1, double y1, double x2, double y2) { kernel.gfx_line_ndc(x1, y1, x2, y2); }
};

void expect_rect(const Rect& r, double x_min, double x_max, double y_min, double y_max) {
  EXPECT_DOUBLE_EQ(r.x_min, x_min);
  EXPECT_DOUBLE_EQ(r.x_max, x_max);
  EXPECT_DOUBLE_EQ(r.y_min, y_min);
  EXPECT_DOUBLE_EQ(r.y_max, y_max);
}

TEST(MeasuringFrame, CollectsEveryStrokeBeyondTheClipAndDrawsNothing) {
  FitFrameScreen s;
  FitFrame v;
  v.measuring = true;
  s.kernel.gfx_set_fit_frame(&v);
  EXPECT_FALSE(v.inked);
  s.line(-500, 10, 20, 30);  // far outside the clip rectangle and the screen
  s.line(100, 100, 300, 900);
  EXPECT_TRUE(v.inked);
  expect_rect(v.extent, -500, 300, 10, 900);
  EXPECT_TRUE(s.lit().empty());
}

TEST(MeasuringFrame, LeavesOutWhatShowsNothing) {
  FitFrameScreen s;
  FitFrame v;
  v.measuring = true;
  s.kernel.gfx_set_fit_frame(&v);
  s.kernel.g.colour = 0;
  s.line(0, 0, 10, 10);
  s.kernel.g.colour = -3;  // erases
  s.line(0, 0, 20, 20);
  s.kernel.g.colour = 1;
  s.kernel.g.kernel_pen_down = 0;
  s.line(0, 0, 30, 30);
  EXPECT_FALSE(v.inked);

  // The end-point style inks only the end point.
  s.kernel.g.kernel_pen_down = 1;
  s.kernel.gfx_set_line_style(2, 0);
  s.line(0, 0, 30, 40);
  expect_rect(v.extent, 30, 30, 40, 40);
}

TEST(MeasuringFrame, TheInputWindowCutsTheExtent) {
  FitFrameScreen s;
  FitFrame v;
  v.measuring = true;
  s.kernel.gfx_set_fit_frame(&v);
  s.kernel.gfx_set_window(0, 220, 0, 160);  // world units are normalised units
  s.kernel.gfx_set_fit_clip(-100, 10, -100, 5);  // beyond the plot area: not bounded by it
  s.line(-200, 0, 200, 0);
  expect_rect(v.extent, -100, 10, 0, 0);
  s.line(50, 50, 60, 60);  // wholly outside the window
  expect_rect(v.extent, -100, 10, 0, 0);

  // A solid fill: its world rectangle, cut by the window; the background's colour adds nothing.
  EXPECT_TRUE(s.kernel.gfx_measure_rect(-150, -150, 0, 1, 0));
  expect_rect(v.extent, -100, 10, 0, 0);
  EXPECT_TRUE(s.kernel.gfx_measure_rect(-150, -150, 0, 1, 4));
  expect_rect(v.extent, -100, 10, -100, 1);

  s.kernel.gfx_clear_fit_clip();
  s.line(200, 150, 210, 150);
  expect_rect(v.extent, -100, 210, -100, 150);
}

TEST(MeasuringFrame, OnlyAMeasuringFrameTakesFills) {
  FitFrameScreen s;
  EXPECT_FALSE(s.kernel.gfx_measure_rect(0, 0, 10, 10, 1));
  FitFrame v;  // a drawing frame
  v.pixels_per_ndc_x = v.pixels_per_ndc_y = 1;
  s.kernel.gfx_set_fit_frame(&v);
  EXPECT_FALSE(s.kernel.gfx_measure_rect(0, 0, 10, 10, 1));
}

// Normalised (x, y) lands on pixel (2x + 10, y / 2 + 20): a fit frame zoomed in x and out in y.
FitFrame zoomed_frame() {
  FitFrame v;
  v.pixels_per_ndc_x = 2;
  v.pixels_per_ndc_y = 0.5;
  v.pixel_x_at_zero = 10;
  v.pixel_y_at_zero = 20;
  return v;
}

TEST(DrawingFrame, MapsThroughTheFrameAndClipsOnlyAtTheScreen) {
  FitFrameScreen s;
  FitFrame v = zoomed_frame();
  s.kernel.gfx_set_fit_frame(&v);
  expect_rect(v.screen, -5, 105, -40, 280);

  // Outside the plot area and the clip rectangle, yet drawn.
  s.line(0, 0, 20, 0);
  EXPECT_EQ(s.lit(), segment(10, 20, 50, 20));

  // Cut at the screen's right edge, column 220.
  s.surface.reset(221, 161);
  s.line(100, 40, 200, 40);
  EXPECT_EQ(s.lit(), segment(210, 40, 220, 40));

  // The world-to-pixel query answers through the fit frame too (rows counted from the top).
  s.kernel.gfx_set_window(0, 220, 0, 160);
  int16_t column, row;
  EXPECT_EQ(s.kernel.gfx_world_to_pixel(30, 100, column, row), 0);
  EXPECT_EQ(column, 70);
  EXPECT_EQ(row, 160 - 70);
}

TEST(DrawingFrame, TheInputWindowStillClips) {
  FitFrameScreen s;
  FitFrame v = zoomed_frame();
  s.kernel.gfx_set_fit_frame(&v);
  s.kernel.gfx_set_window(0, 220, 0, 160);
  s.kernel.gfx_set_fit_clip(5, 15, -10, 10);
  s.line(0, 0, 100, 0);
  EXPECT_EQ(s.lit(), segment(20, 20, 40, 20));
}

TEST(DrawingFrame, DashesFollowTheFramesScale) {
  // Style 5 (dashes of 2.9 and gaps of 2.1 default units); default units of 1.6
  // normalised units give 4.64 and 3.36 pixels at one pixel per unit: 4 and 3.
  FitFrameScreen s;
  s.kernel.g.default_scale = 1.6;
  s.kernel.gfx_set_line_style(5, 0);
  EXPECT_EQ(s.kernel.g.dash_x[0], 4);
  EXPECT_EQ(s.kernel.g.dash_x[1], 3);

  // At two pixels per unit across and half a pixel down: 9 and 6 across, 2 and 1 down.
  FitFrame v = zoomed_frame();
  s.kernel.gfx_set_fit_frame(&v);
  EXPECT_EQ(s.kernel.g.dash_x[0], 9);
  EXPECT_EQ(s.kernel.g.dash_x[1], 6);
  EXPECT_EQ(s.kernel.g.dash_y[0], 2);
  EXPECT_EQ(s.kernel.g.dash_y[1], 1);

  // Back to the whole screen, the lengths are the screen's again.
  s.kernel.gfx_set_fit_frame(nullptr);
  EXPECT_EQ(s.kernel.g.dash_x[0], 4);
  EXPECT_EQ(s.kernel.g.dash_y[0], 4);
}

TEST(MeasuringFrame, WidePensAndFillsAreMeasuredToo) {
  FitFrameScreen s;
  FitFrame v;
  v.measuring = true;
  s.kernel.gfx_set_fit_frame(&v);
  s.kernel.stroke_pen.active = true;
  s.kernel.stroke_pen.radius_x = s.kernel.stroke_pen.radius_y = 4;  // 8 pixels wide
  s.kernel.gfx_stroke_ndc(10, 20, 30, 20);
  expect_rect(v.extent, 6, 34, 16, 24);
  const PolygonVertex triangle[] = {{100, 5, kVertexStartsRing}, {300, 5, 0}, {200, 500, 0}};
  FillPaint paint;
  paint.colour = 3;
  s.kernel.gfx_fill_polygon(triangle, 3, FillRule::even_odd, paint);
  expect_rect(v.extent, 6, 300, 5, 500);
  EXPECT_TRUE(s.lit().empty());
}

TEST(DrawingFrame, FillsAndWideLinesThroughTheFramesMapping) {
  // Normalised (x, y) shows at pixel (2x + 10, 2y + 5); only the screen clips.
  FitFrameScreen s;
  FitFrame v;
  v.pixels_per_ndc_x = v.pixels_per_ndc_y = 2;
  v.pixel_x_at_zero = 10;
  v.pixel_y_at_zero = 5;
  s.kernel.gfx_set_fit_frame(&v);
  const PolygonVertex square[] = {{0, 0, kVertexStartsRing}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  FillPaint paint;
  paint.colour = 3;
  s.kernel.gfx_fill_polygon(square, 4, FillRule::even_odd, paint);
  Pixels want;
  for (int x = 10; x < 30; ++x)
    for (int y = 5; y < 25; ++y) want.insert({x, y});
  EXPECT_EQ(s.lit(), want);
}

}  // namespace
}  // namespace penscope::testing
