// The frame fitted to a page's extent, worked out by hand for A-size paper: the hard-clip
// rectangle, 10300 x 7650 plotter units, fills a plot area of 207.06 x 160 normalised units.
#include <gtest/gtest.h>

#include "app/fit.h"
#include "gfx/test_screen.h"
#include "support/test_support.h"

namespace penscope {
namespace {

constexpr double kNdcPerPluX = 11000.0 / 8500.0 * 160.0 / 10300.0;
constexpr double kNdcPerPluY = 160.0 / 7650.0;

// A page whose drawing spans these plotter units.
PageExtent drawn(double x_min, double x_max, double y_min, double y_max) {
  return {true, {x_min * kNdcPerPluX, x_max * kNdcPerPluX, y_min * kNdcPerPluY, y_max * kNdcPerPluY}};
}

// Where a plotter-unit point lands through the frame, before rounding to a pixel.
double column(const DeviceTransform& v, double x) { return v.pixels_per_ndc_x * (x * kNdcPerPluX) + v.pixel_x_at_zero; }
double up(const DeviceTransform& v, double y) { return v.pixels_per_ndc_y * (y * kNdcPerPluY) + v.pixel_y_at_zero; }

struct Started {
  explicit Started(AdapterKind kind = AdapterKind::vga) : t("", kind) { EXPECT_TRUE(t.start()); }
  testing::TestRun t;
};

TEST(FittedFrame, TheLargerSideSpansTheScreenLessTwoPerCentEachSide) {
  Started s;  // 640 x 480: 639 columns and 479 rows between the outer pixel centres
  // 10000 x 5000 units far off the paper, 200 units of margin: 10400 units across 639.
  const DeviceTransform v = fitted_frame(drawn(20000, 30000, 20000, 25000), s.t.run);
  EXPECT_NEAR(column(v, 20000), 639 * 200 / 10400.0, 1e-9);    // 12.29
  EXPECT_NEAR(column(v, 30000), 639 * 10200 / 10400.0, 1e-9);  // 626.71
  // The same scale upward, centred on row 239.5.
  EXPECT_NEAR(up(v, 20000), 239.5 - 2500 * 639 / 10400.0, 1e-9);
  EXPECT_NEAR(up(v, 25000), 239.5 + 2500 * 639 / 10400.0, 1e-9);

  // A tall drawing: 4000 units and 80 each side span the 479 rows.
  const DeviceTransform tall = fitted_frame(drawn(0, 1000, -4000, 0), s.t.run);
  EXPECT_NEAR(up(tall, -4000), 479 * 80 / 4160.0, 1e-9);
  EXPECT_NEAR(up(tall, 0), 479 * 4080 / 4160.0, 1e-9);
  EXPECT_NEAR(column(tall, 500), 319.5, 1e-9);
  EXPECT_NEAR(column(tall, 1000) - column(tall, 0), 1000 * 479 / 4160.0, 1e-9);
}

TEST(FittedFrame, PointsAndLevelLinesAreSeenInTheMiddle) {
  Started s;
  // One point: a square of 400 units around it, across the 479 rows.
  const DeviceTransform point = fitted_frame(drawn(5000, 5000, -300, -300), s.t.run);
  EXPECT_NEAR(column(point, 5000), 319.5, 1e-9);
  EXPECT_NEAR(up(point, -300), 239.5, 1e-9);
  EXPECT_NEAR(column(point, 5200) - column(point, 5000), 200 * 479 / 400.0, 1e-9);

  // A level line: its length and 2 % each side across, in the middle row.
  const DeviceTransform level = fitted_frame(drawn(0, 5000, 7000, 7000), s.t.run);
  EXPECT_NEAR(column(level, 0), 639 * 100 / 5200.0, 1e-9);
  EXPECT_NEAR(up(level, 7000), 239.5, 1e-9);
  // An upright one: its length and 2 % each side up, in the middle column.
  const DeviceTransform upright = fitted_frame(drawn(-50, -50, 0, 3000), s.t.run);
  EXPECT_NEAR(up(upright, 0), 479 * 60 / 3120.0, 1e-9);
  EXPECT_NEAR(column(upright, -50), 319.5, 1e-9);
}

TEST(FittedFrame, ABlankPageKeepsThePapersMapping) {
  Started s;
  const DeviceTransform v = fitted_frame(PageExtent{}, s.t.run);
  EXPECT_EQ(v.pixels_per_ndc_x, s.t.kernel.state().pixels_per_ndc_x);
  EXPECT_EQ(v.pixels_per_ndc_y, s.t.kernel.state().pixels_per_ndc_y);
  EXPECT_EQ(v.pixel_x_at_zero, 0);
  EXPECT_EQ(v.pixel_y_at_zero, 0);
  // So does an extent no double can scale.
  const DeviceTransform huge = fitted_frame({true, {-1e308, 1e308, 0, 1}}, s.t.run);
  EXPECT_EQ(huge.pixels_per_ndc_x, s.t.kernel.state().pixels_per_ndc_x);
}

TEST(FittedFrame, OneScaleAsTheScreenShowsIt) {
  // The CGA's 640 x 200 pixels are 2.4 times as tall as wide: a square drawing of 1000
  // units (1040 with its margins) spans 199 rows, 2.4 x 199 / 1040 columns a unit.
  Started s(AdapterKind::cga);
  ASSERT_EQ(s.t.kernel.state().device_y_max, 199);
  const DeviceTransform v = fitted_frame(drawn(0, 1000, 0, 1000), s.t.run);
  EXPECT_NEAR(up(v, 1000) - up(v, 0), 199 * 1000 / 1040.0, 1e-9);
  EXPECT_NEAR(column(v, 1000) - column(v, 0), 2.4 * 199 * 1000 / 1040.0, 1e-9);
}

// The first reading's measure on a 221 x 161 screen, world units normalised ones: nothing
// drawn, a plot area of [50, 150] x [40, 120] that clips nothing.
struct Measured : testing::TestScreen {
  Measured() : TestScreen(220, 160) {
    GraphicsState& g = writable_state(kernel);
    g.active_clip = g.clip_rect = g.plot_area = {50, 150, 40, 120};
    kernel.gfx_set_window(0, 220, 0, 160);
    kernel.gfx_set_observer(&measure, false);
    kernel.gfx_set_device(DeviceTransform{}, ClipLimits::window_only);
    kernel.gfx_set_pen_down(true);
  }
  void line(double x1, double y1, double x2, double y2) { kernel.gfx_line_ndc(x1, y1, x2, y2); }
  PageMeasure measure;
};

void expect_rect(const Rect& r, double x_min, double x_max, double y_min, double y_max) {
  EXPECT_DOUBLE_EQ(r.x_min, x_min);
  EXPECT_DOUBLE_EQ(r.x_max, x_max);
  EXPECT_DOUBLE_EQ(r.y_min, y_min);
  EXPECT_DOUBLE_EQ(r.y_max, y_max);
}

// The first reading takes each page as the kernel ends it: at PG, and at the plot's end.
TEST(PageFitter, MeasuresEachPageWhereTheKernelEndsIt) {
  const std::string plot = "IN;SP1;PA1000,1000;PD2000,1500;PG;SP1;PU3000,500;PD3000,700;";
  std::unique_ptr<PlotInput> input = PlotInput::from_string(plot.data(), plot.size());
  testing::FakeClock clock;
  testing::CapturedStream silent;
  PageFitter fitter;
  fitter.measure_plot(*input, ViewerOptions{}, AdapterKind::vga, kDefaultMaxPages, silent.file(), clock);
  ASSERT_NE(fitter.measured_page(1), nullptr);
  EXPECT_EQ(fitter.measured_page(2), nullptr);
  const PageExtent pages[] = {drawn(1000, 2000, 1000, 1500), drawn(3000, 3000, 500, 700)};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const PageExtent& page = *fitter.measured_page(i);
    EXPECT_TRUE(page.inked);
    EXPECT_NEAR(page.extent.x_min, pages[i].extent.x_min, 1e-9);
    EXPECT_NEAR(page.extent.x_max, pages[i].extent.x_max, 1e-9);
    EXPECT_NEAR(page.extent.y_min, pages[i].extent.y_min, 1e-9);
    EXPECT_NEAR(page.extent.y_max, pages[i].extent.y_max, 1e-9);
  }
}

TEST(PageMeasure, TakesEveryStrokeBeyondThePaperAndDrawsNothing) {
  Measured s;
  s.line(-500, 10, 20, 30);  // far outside the plot area and the screen
  s.line(100, 100, 300, 900);
  const PageExtent page = s.measure.take();
  EXPECT_TRUE(page.inked);
  expect_rect(page.extent, -500, 300, 10, 900);
  EXPECT_TRUE(s.lit().empty());
  EXPECT_FALSE(s.measure.take().inked);  // the next page starts empty
}

TEST(PageMeasure, LeavesOutWhatShowsNothing) {
  Measured s;
  s.kernel.gfx_set_color(0);
  s.line(0, 0, 10, 10);
  s.kernel.gfx_set_color(-3);  // erases
  s.line(0, 0, 20, 20);
  s.kernel.gfx_fill_rect(0, 0, 5, 5, -3, 0, 220, 0, 160);
  s.kernel.gfx_set_color(1);
  s.kernel.gfx_set_pen_down(false);
  s.line(0, 0, 30, 30);
  s.kernel.gfx_set_pen_down(true);
  s.line(0, NAN, 30, 30);  // nowhere
  EXPECT_FALSE(s.measure.take().inked);

  // The end-point style inks only the end point.
  s.kernel.gfx_set_line_style(2, 0);
  s.line(0, 0, 30, 40);
  expect_rect(s.measure.take().extent, 30, 30, 40, 40);
}

TEST(PageMeasure, TheWindowThePlotSetCutsTheExtent) {
  Measured s;
  s.kernel.gfx_set_window_clip(-100, 10, -100, 5);  // beyond the plot area: not bounded by it
  s.line(-200, 0, 200, 0);
  s.line(50, 50, 60, 60);  // wholly outside the window
  // A solid fill: its world rectangle, cut by the window; the background's colour adds nothing.
  s.kernel.gfx_fill_rect(-150, -150, 0, 1, 0, 0, 220, 0, 160);
  PageExtent page = s.measure.take();
  expect_rect(page.extent, -100, 10, 0, 0);
  s.line(-200, 0, 200, 0);
  s.kernel.gfx_fill_rect(-150, -150, 0, 1, 4, 0, 220, 0, 160);
  page = s.measure.take();
  expect_rect(page.extent, -100, 10, -100, 1);

  s.kernel.gfx_clear_window_clip();
  s.line(200, 150, 210, 150);
  expect_rect(s.measure.take().extent, 200, 210, 150, 150);
}

TEST(PageMeasure, WidePensAndFillsAreMeasuredToo) {
  Measured s;
  s.kernel.stroke_pen.active = true;
  s.kernel.stroke_pen.radius_x = s.kernel.stroke_pen.radius_y = 4;  // 8 units wide
  s.kernel.gfx_stroke_ndc(10, 20, 30, 20);
  s.kernel.gfx_set_window_clip(0, 220, 0, 160);
  s.kernel.gfx_stroke_ndc(-10, 100, 10, 100);  // cut at the window, then the pen round it
  const PolygonVertex triangle[] = {{100, 5, kVertexStartsRing}, {300, 5, 0}, {200, 500, 0}};
  FillPaint paint;
  paint.colour = 3;
  s.kernel.gfx_fill_polygon(triangle, 3, FillRule::even_odd, paint);
  expect_rect(s.measure.take().extent, 0, 220, 5, 160);
  EXPECT_TRUE(s.lit().empty());
}

}  // namespace
}  // namespace penscope
