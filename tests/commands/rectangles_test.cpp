// EA, ER, RA, RR, EW and WG: the outline's sides in order, the wedge's radii and arc (their
// messages are in faulty_parameters_test.cpp). A size on the VGA 640 x 480 mode: plotter x 1000 and 3000 are columns 58 and
// 175, y 1000 and 3000 rows 416 and 291.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "coord/pixel_checks.h"
#include "support/line_recording.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

TEST(Rectangles, OutlineRunsUpTheFirstCornerFirstAndEndsWhereItBegan) {
  struct Case {
    const char* plot;
    double x0, y0, x1, y1;
  } cases[] = {
      {"PU0,0;EA100,50;", 0, 0, 100, 50},
      {"PU10,10;ER100,50;", 10, 10, 110, 60},
      {"PU0,0;FT10;RA100,50;", 0, 0, 100, 50},  // FT 10: the outline only
      {"PU0,0;FT11;RR100,50;", 0, 0, 100, 50},
      {"PU100,50;EA0,0;", 100, 50, 0, 0},
      {"PU0,0;PD;PU;EA100,50;", 0, 0, 100, 50},  // the pen state does not matter
      {"PU20,20;EA20,20;", 20, 20, 20, 20},      // four lines of length 0
  };
  for (const auto& c : cases) {
    TestRun t(c.plot);
    t.start();
    LineRecording rec(t.run.kernel);
    t.interpret();
    EXPECT_EQ(t.out_text(), "") << c.plot;
    ASSERT_EQ(rec.size(), 4u) << c.plot;
    EXPECT_TRUE(line_is(rec[0], c.x0, c.y0, c.x0, c.y1)) << c.plot;
    EXPECT_TRUE(line_is(rec[1], c.x0, c.y1, c.x1, c.y1)) << c.plot;
    EXPECT_TRUE(line_is(rec[2], c.x1, c.y1, c.x1, c.y0)) << c.plot;
    EXPECT_TRUE(line_is(rec[3], c.x1, c.y0, c.x0, c.y0)) << c.plot;
    double x, y;
    t.run.kernel.gfx_where(x, y);
    EXPECT_NEAR(x, c.x0, 1e-9) << c.plot;
    EXPECT_NEAR(y, c.y0, 1e-9) << c.plot;
    EXPECT_EQ(page_marked(t.run, 0), 1) << c.plot;
    EXPECT_EQ(t.run.plotter.pen_down, 0) << c.plot;
  }
}

TEST(Rectangles, OutlinePixels) {
  TestRun t("SP1;PU1000,1000;EA3000,3000;");
  t.go();
  EXPECT_TRUE(row_run(t, 416, 58, 175, 15));
  EXPECT_TRUE(row_run(t, 291, 58, 175, 15));
  EXPECT_TRUE(column_run(t, 58, 291, 416, 15));
  EXPECT_TRUE(column_run(t, 175, 291, 416, 15));
  EXPECT_EQ(t.lit_pixels(), 2 * 118 + 2 * 124);
  // A rectangle of one point is one pixel.
  TestRun dot("PU1000,1000;EA1000,1000;");
  dot.go();
  EXPECT_EQ(dot.lit_pixels(), 1);
  EXPECT_EQ(dot.pixel(58, 416), 1);
}

TEST(Wedges, RadiusArcRadius) {
  const double r = 100;
  struct Case {
    const char* plot;
    double x1, y1;  // the first radius's end
    double xe, ye;  // the arc's end
    size_t chords;
  } cases[] = {
      {"EW100,0,90;", r, 0, 0, r, 18},
      {"WG100,0,90;", r, 0, 0, r, 18},
      {"EW100,0,-90;", r, 0, 0, -r, 18},
      {"EW-100,0,90;", -r, 0, 0, -r, 18},  // on the opposite side of the centre
      {"EW100,90,90,10;", 0, r, -r, 0, 9},
      {"EW100,0,1;", r, 0, r * std::cos(3.14159265358979323846 / 180), r * std::sin(3.14159265358979323846 / 180),
       1},  // half a chord or less is still one chord
  };
  for (const auto& c : cases) {
    TestRun t(std::string("PU0,0;") + c.plot);
    t.start();
    LineRecording rec(t.run.kernel);
    t.interpret();
    EXPECT_EQ(t.out_text(), "") << c.plot;
    ASSERT_EQ(rec.size(), c.chords + 2) << c.plot;
    EXPECT_TRUE(line_is(rec[0], 0, 0, c.x1, c.y1)) << c.plot;
    EXPECT_TRUE(line_is(rec[1], c.x1, c.y1, rec[1].x2, rec[1].y2)) << c.plot;
    EXPECT_TRUE(line_is(rec[c.chords], rec[c.chords].x1, rec[c.chords].y1, c.xe, c.ye)) << c.plot;
    EXPECT_TRUE(line_is(rec[c.chords + 1], c.xe, c.ye, 0, 0)) << c.plot;
    for (size_t i = 1; i <= c.chords; ++i)
      EXPECT_NEAR(std::hypot(rec[i].x2, rec[i].y2), r, 1e-9) << c.plot << " chord " << i;
    double x, y;
    t.run.kernel.gfx_where(x, y);
    EXPECT_NEAR(x, 0, 1e-9) << c.plot;
    EXPECT_NEAR(y, 0, 1e-9) << c.plot;
    EXPECT_EQ(page_marked(t.run, 0), 1) << c.plot;
  }
}

TEST(Wedges, SymbolModeMarksTheCentre) {
  // The centre (2000, 2000) is pixel (117, 354); the second radius comes down column 117,
  // and the upright stroke of an asterisk of SI 0.4,0.6 reaches some 5 rows below.
  TestRun t("SI0.4,0.6;SM*;PU2000,2000;EW1000,0,90;");
  t.go();
  EXPECT_TRUE(span(t, 117, 355, 117, 358, 1));
  TestRun plain("PU2000,2000;EW1000,0,90;");
  plain.go();
  EXPECT_EQ(plain.pixel(117, 356), 0);
}

// With --hpgl2, WG fills the wedge with the fill type in force and outlines it as EW does;
// without, WG is EW.
TEST(Wedges, Hpgl2FillsWgWithTheFillType) {
  auto screen = [](const std::string& plot, bool hpgl2) {
    TestRun t("IN;SP1;PA5000,4000;RF1,2,2,1,0,0,1;" + plot);
    t.run.hpgl2 = hpgl2;
    t.go();
    return t.pc.surface().pixels();
  };
  auto lit = [](const std::vector<uint8_t>& s) { return std::count_if(s.begin(), s.end(), [](uint8_t p) { return p != 0; }); };
  const auto outline = screen("EW2000,30,120;", true), solid = screen("WG2000,30,120;", true);
  EXPECT_EQ(screen("WG2000,30,120;", false), screen("EW2000,30,120;", false));
  EXPECT_GT(lit(solid), 10 * lit(outline));
  for (const char* fill : {"FT1;", "FT3,100,45;", "FT4,100,0;", "FT10,50;", "FT11,1;"}) {
    const auto filled = screen(std::string(fill) + "WG2000,30,120;", true);
    size_t outline_lost = 0;
    for (size_t i = 0; i < outline.size(); ++i) outline_lost += outline[i] != 0 && filled[i] == 0;
    EXPECT_EQ(outline_lost, 0u) << fill;
    // Partial fills lie between the outline and the solid wedge.
    EXPECT_GT(lit(filled), lit(outline) + 100) << fill;
    EXPECT_LE(lit(filled), lit(solid)) << fill;
  }
  // Outside the wedge nothing is filled, and the pen is back at the centre.
  TestRun t("IN;SP1;PA5000,4000;WG2000,30,120;");
  t.run.hpgl2 = true;
  t.go();
  double x, y;
  t.run.kernel.gfx_where(x, y);
  EXPECT_NEAR(x, 5000, 1e-9);
  EXPECT_NEAR(y, 4000, 1e-9);
}

}  // namespace
}  // namespace penscope::testing
