// BZ and BR with --hpgl2, on A size and the VGA 640 x 480 mode: the chords against the
// curve they stand for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "commands/commands.h"
#include "support/line_recording.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

struct Hpgl2Run : TestRun {
  explicit Hpgl2Run(const std::string& plot) : TestRun("IN;SP1;" + plot) {
    run.hpgl2 = true;
    start();
  }
};

struct Xy {
  double x, y;
};

Xy bezier(const Xy (&p)[4], double t) {
  const double u = 1 - t;
  return {u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
          u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y};
}

// Pixels of the screen per plotter unit, across and up.
Xy pixels_per_plu(const Kernel& k) {
  double x0, y0, x1, y1;
  k.world_to_ndc(0, 0, x0, y0);
  k.world_to_ndc(1000, 1000, x1, y1);
  const PixelPoint a = k.ndc_to_pixel(x0, y0), b = k.ndc_to_pixel(x1, y1);
  return {std::fabs(b.x - a.x) / 1000, std::fabs(b.y - a.y) / 1000};
}

// Two curves in one instruction: the second starts where the first ends.
const Xy kFirst[4] = {{1016, 5080}, {1016, 8128}, {5588, 5080}, {4572, 7112}};
const Xy kSecond[4] = {{4572, 7112}, {4064, 8128}, {7112, 7620}, {7112, 2032}};

TEST(Curves, ChordsFollowEachCurveWithinHalfAPixel) {
  Hpgl2Run t("PA1016,5080;PD;BZ1016,8128,5588,5080,4572,7112,4064,8128,7112,7620,7112,2032;");
  LineRecording lines(t.kernel);
  t.interpret();

  const Xy scale = pixels_per_plu(t.kernel);
  size_t i = 0;
  for (const auto* curve : {&kFirst, &kSecond}) {
    // The chords run from the start to the end, each from where the last one ended.
    const size_t first = i;
    EXPECT_NEAR(lines[i].x1, (*curve)[0].x, 1e-6);
    EXPECT_NEAR(lines[i].y1, (*curve)[0].y, 1e-6);
    while (i < lines.size() && std::hypot(lines[i].x2 - (*curve)[3].x, lines[i].y2 - (*curve)[3].y) > 1e-6) ++i;
    ASSERT_LT(i, lines.size());
    const int chords = static_cast<int>(i - first + 1);
    EXPECT_GT(chords, 8);
    for (int c = 0; c < chords; ++c) {
      const RecordedLine& l = lines[first + static_cast<size_t>(c)];
      const Xy end = bezier(*curve, static_cast<double>(c + 1) / chords);
      EXPECT_NEAR(l.x2, end.x, 1e-6);
      EXPECT_NEAR(l.y2, end.y, 1e-6);
      // The curve halfway along the chord's stretch lies within half a pixel of the chord.
      const Xy mid = bezier(*curve, (c + 0.5) / chords);
      const double dx = (l.x2 - l.x1) * scale.x, dy = (l.y2 - l.y1) * scale.y;
      const double px = (mid.x - l.x1) * scale.x, py = (mid.y - l.y1) * scale.y;
      EXPECT_LT(std::fabs(dx * py - dy * px) / std::hypot(dx, dy), 0.5) << "chord " << c;
    }
    ++i;
  }
  EXPECT_EQ(i, lines.size());
  double x, y;
  t.kernel.gfx_where(x, y);
  EXPECT_NEAR(x, 7112, 1e-6);
  EXPECT_NEAR(y, 2032, 1e-6);
}

// BR's points are relative to each curve's start; with the pen up a curve only moves.
TEST(Curves, RelativeCurvesAndPenUp) {
  auto screen = [](const std::string& plot) {
    Hpgl2Run t(plot);
    t.interpret();
    EXPECT_EQ(t.out_text(), "") << plot;
    return t.pc.surface().pixels();
  };
  const auto absolute = screen("PA1016,5080;PD;BZ1016,8128,5588,5080,4572,7112,4064,8128,7112,7620,7112,2032;");
  EXPECT_EQ(screen("PA1016,5080;PR;PD;BR0,3048,4572,0,3556,2032,-508,1016,2540,508,2540,-5080;"), absolute);
  EXPECT_EQ(screen("PA1016,5080;BZ1016,8128,5588,5080,4572,7112;PD;PA4572,7112;PU;"),
            screen("PA4572,7112;PD;PA4572,7112;PU;"));
  Hpgl2Run missing("PA1000,1000;PD;BZ1,2,3;");
  missing.interpret();
  EXPECT_EQ(missing.out_text(), "BZ: missing value\n");
  EXPECT_EQ(missing.lit_pixels(), 0);
}

// In polygon mode the chords are edges of the polygon FP fills.
TEST(Curves, PolygonModeRecordsTheChords) {
  Hpgl2Run t("PA1000,1000;PM0;PD;BZ1000,4000,5000,4000,5000,1000;PA1000,1000;PM2;FP;");
  t.interpret();
  int16_t column, row;
  t.kernel.gfx_world_to_pixel(3000, 2500, column, row);
  EXPECT_EQ(t.pixel(column, row), 15);  // inside the curve
  t.kernel.gfx_world_to_pixel(3000, 3500, column, row);
  EXPECT_EQ(t.pixel(column, row), 0);  // under the control points, beyond the curve's top (3250)
}

}  // namespace
}  // namespace penscope::testing
