// The device transform: drawing through another mapping than the screen's own, clipped by
// a window the plot set and the screen only, dashes and wide pens at the transform's scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coord/coord.h"
#include "gfx/gfx.h"
#include "gfx/test_screen.h"
#include "support/test_support.h"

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

// Sees every line and area, and so makes the kernel draw each one as it comes.
class Watching final : public DrawingObserver {
 public:
  void stroke(const Stroke&, const Rect&) override {}
  void fill(const FilledArea&, const Rect&) override {}
};

// What a plot leaves on a VGA screen zoomed `zoom` times about the pixel (x, y), under the
// plotter's limits: the pixels, and the kernel's pen and tallies. Watched, the kernel draws
// every line as it comes; with `counted` off it need not count what the limits cut away.
struct ZoomedResult {
  std::vector<uint8_t> pixels;
  double x, y;
  bool drew;
  double clipped_away;
  uint64_t drawing_done;
};

ZoomedResult draw_zoomed(const std::string& plot, double zoom, double x, double y, bool watched, bool counted,
                         bool hpgl2 = false) {
  TestRun t(plot);
  t.run.hpgl2 = hpgl2;
  EXPECT_TRUE(t.start());
  t.kernel.gfx_count_clipped(counted);
  const DeviceTransform own = t.kernel.screen_device();
  set_device(t.run, {own.pixels_per_ndc_x * zoom, own.pixels_per_ndc_y * zoom, x * (1 - zoom), y * (1 - zoom)},
             ClipLimits::plotter);
  Watching watching;
  if (watched) t.kernel.gfx_set_observer(&watching);
  t.interpret();
  const std::vector<uint8_t>& surface = t.pc.surface().pixels();
  return {surface, t.kernel.state().current_x, t.kernel.state().current_y, t.kernel.drew(), t.kernel.clipped_away(),
          t.kernel.drawing_done()};
}

TEST(DeviceTransform, ZoomedInWhatLiesOffTheScreenIsPassedOverLeavingAllAsDrawingItWould) {
  // Arcs and labels wholly off the screen, across it, across the paper's edge and beyond it,
  // turned, scaled and in a window; each plot ends where its last arc or label left the pen.
  const std::string plots[] = {
      "IN;SP1;PA1000,1000;CI800;PA9000,6000;CI2000,1;PA5000,3000;PD;AA5000,2000,270;PU;",
      "IN;SP1;PA9800,7300;CI900;PA-400,-400;CI600;PA5000,4000;PD;AR3000,-500,-123;",
      "IN;SP1;PA3000,3000;PD;AT4000,3500,5000,2000;PU;PA200,200;PD;AT8000,7000,9000,200;",
      "IN;SP2;RO90;PA1000,1000;CI800;PA4000,2500;CI1500;PA6000,4000;PD;AR-700,300,200;",
      "IN;SP1;SC0,100,0,100;PA50,50;CI10;PA20,20;PD;AR30,0,90;PU;PA90,10;CI3;",
      "IN;SP1;IW2000,2000,6000,5000;PA3000,3000;CI1500;PA8000,1000;CI3000;",
      "IN;SP1;LT2;PA3000,2000;CI700;LT;CT1;PA7000,5000;CI900,0.5;CI50,2;",
      "IN;SP1;PA200,200;LBleft of the screen\r\nand below it\3;PA6000,5000;LBin the middle\3",
      "IN;SP1;SI1,2;DI1,1;PA9500,7000;LBpast the paper's edge\3;SL1;DI0,1;PA7000,300;LBup\nthe page\3",
      "IN;SP2;RO90;SI0.5,0.8;LO5;PA2000,6000;LBturned\b\bed\3;PA5000,4000;ES2,1;LBspaced\3",
      "IN;SP1;PA4000,3000;CI1e9;PA1e12,5;CI5;AA4000,4000,1e9;PA5000,5000;CI0;",
  };
  struct Frame {
    double zoom, x, y;
  };
  const Frame frames[] = {{4, 320, 240}, {16, 100, 400}, {64, 600, 50}, {1000, 300, 300}};
  for (const std::string& plot : plots)
    for (const Frame& f : frames)
      for (const bool counted : {true, false}) {
        SCOPED_TRACE(plot + " zoomed " + std::to_string(f.zoom) + (counted ? "" : ", uncounted"));
        const ZoomedResult passed = draw_zoomed(plot, f.zoom, f.x, f.y, false, counted);
        const ZoomedResult drawn = draw_zoomed(plot, f.zoom, f.x, f.y, true, true);
        EXPECT_TRUE(passed.pixels == drawn.pixels);
        EXPECT_EQ(passed.x, drawn.x);
        EXPECT_EQ(passed.y, drawn.y);
        EXPECT_EQ(passed.drew, drawn.drew);
        if (counted) {
          EXPECT_EQ(passed.clipped_away, drawn.clipped_away);
        }
      }
}

TEST(DeviceTransform, DrawnAnewStrokesOverTheirOwnInkArePassedOverUntilAnotherInkOrAFillComes) {
  // The view covered in pen 1 by a fill, then thousands of circles or labels in pen 1 across
  // it, enough for the covered blocks to be looked for; then another ink or a fill in pen 2
  // and a few more in pen 1 over it, which must be drawn.
  auto circles = [](int count, int seed) {
    std::string plot;
    for (int i = 0; i < count; ++i)
      plot += "PA" + std::to_string(3500 + (i * 37 + seed) % 3000) + "," + std::to_string(2500 + (i * 53) % 2000) +
              ";CI" + std::to_string(200 + i % 500) + ";";
    return plot;
  };
  auto labels = [](int count, int seed) {
    std::string plot;
    for (int i = 0; i < count; ++i)
      plot += "PA" + std::to_string(3500 + (i * 37 + seed) % 2500) + "," + std::to_string(2500 + (i * 53) % 2000) +
              ";LBHHHH\3";
    return plot;
  };
  struct Case {
    bool hpgl2;
    std::string plot;
  };
  const Case cases[] = {
      {false,
       "IN;SP1;PA0,0;RA10300,7650;" + circles(6000, 0) + "SP2;PA3000,2500;PD7000,5000;PU;SP1;" + circles(300, 11)},
      {true, "IN;SP1;PA0,0;RA10300,7650;SI0.3,0.4;" + labels(6000, 0) + "SP2;PA4500,3200;RA5500,4200;SP1;" +
                 labels(300, 23)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hpgl2 ? "HP-GL/2" : "HP-GL");
    const ZoomedResult passed = draw_zoomed(c.plot, 4, 320, 240, false, false, c.hpgl2);
    const ZoomedResult drawn = draw_zoomed(c.plot, 4, 320, 240, true, true, c.hpgl2);
    EXPECT_TRUE(passed.pixels == drawn.pixels);
    EXPECT_EQ(passed.x, drawn.x);
    EXPECT_EQ(passed.y, drawn.y);
    EXPECT_EQ(passed.drew, drawn.drew);
    // Strokes across the screen's edge reach the line drawer, and far fewer did.
    EXPECT_LT(passed.drawing_done * 2, drawn.drawing_done);
  }
}

}  // namespace
}  // namespace penscope::testing
