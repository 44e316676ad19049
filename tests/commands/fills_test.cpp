// FT, AC and the fills of RA and RR: hatch lines checked on the lines the kernel is asked to
// draw, solid fills on pixels. A size on the VGA 640 x 480 mode: plotter x 1000, 3000, 5000
// are columns 58, 175, 292 (250: 15) and y 1000, 2000, 3000 rows 416, 354, 291.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "coord/pixel_checks.h"
#include "support/line_recording.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

// The hatch lines of a plot whose one filled rectangle comes last: what follows its
// four outline sides.
std::vector<RecordedLine> hatch_lines(const std::string& plot, std::string* out = nullptr) {
  TestRun t(plot);
  t.start();
  LineRecording rec(t.run.kernel);
  t.interpret();
  if (out) *out = t.out_text();
  if (rec.size() < 4) return {};
  return {rec.lines().begin() + 4, rec.lines().end()};
}

struct Line {
  double x1, y1, x2, y2;
};

::testing::AssertionResult lines_are(const std::vector<RecordedLine>& got, const std::vector<Line>& want) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " lines, not " << want.size();
  for (size_t i = 0; i < want.size(); ++i) {
    const auto r = line_is(got[i], want[i].x1, want[i].y1, want[i].x2, want[i].y2, 1e-3);
    if (!r) return ::testing::AssertionFailure() << "line " << i << ": " << r.message();
  }
  return ::testing::AssertionSuccess();
}

const std::vector<Line> kLevelEvery10 = {{0, 50, 100, 50}, {0, 40, 100, 40}, {0, 30, 100, 30},
                                         {0, 20, 100, 20}, {0, 10, 100, 10}};
const std::vector<Line> kUprightEvery10 = {{100, 50, 100, 0}, {90, 50, 90, 0}, {80, 50, 80, 0}, {70, 50, 70, 0},
                                           {60, 50, 60, 0},   {50, 50, 50, 0}, {40, 50, 40, 0}, {30, 50, 30, 0},
                                           {20, 50, 20, 0},   {10, 50, 10, 0}};

// The rectangle (0, 0)-(100, 50) with the anchor at the origin, unless the plot moves it.
std::string on_rectangle(const std::string& settings) { return "AC0,0;" + settings + "PU0,0;RA100,50;"; }

TEST(Hatching, LinesOnTheAnchorGridInsideTheRectangle) {
  // Level lines from the top down; none on the bottom edge.
  EXPECT_TRUE(lines_are(hatch_lines(on_rectangle("FT3,10,0;")), kLevelEvery10));
  // Upright lines from the right, top to bottom. Rounding in the angle conversion leaves
  // one more line, a single point on the lower left corner.
  std::vector<RecordedLine> upright = hatch_lines(on_rectangle("FT3,10,90;"));
  ASSERT_EQ(upright.size(), 11u);
  EXPECT_TRUE(lines_are({upright.begin(), upright.begin() + 10}, kUprightEvery10));
  EXPECT_TRUE(line_is(upright[10], 0, 0, 0, 0, 1e-5));
  // 45 degrees: from the bottom edge every 10 / sin 45 = 14.142 units, from the right.
  std::vector<RecordedLine> slanted = hatch_lines(on_rectangle("FT3,10,45;"));
  ASSERT_EQ(slanted.size(), 11u);
  EXPECT_TRUE(line_is(slanted[0], 98.995, 0, 100, 1.005, 1e-3));
  EXPECT_TRUE(line_is(slanted[1], 84.853, 0, 100, 15.147, 1e-3));
  EXPECT_TRUE(line_is(slanted[4], 42.426, 0, 92.426, 50, 1e-3));  // leaves through the top
  EXPECT_TRUE(line_is(slanted[10], 0, 42.426, 7.574, 50, 1e-3));   // starts on the left edge
  // Cross-hatching: the level lines, then the upright ones.
  std::vector<RecordedLine> crossed = hatch_lines(on_rectangle("FT4,10,0;"));
  ASSERT_EQ(crossed.size(), 16u);
  EXPECT_TRUE(lines_are({crossed.begin(), crossed.begin() + 5}, kLevelEvery10));
  EXPECT_TRUE(lines_are({crossed.begin() + 5, crossed.begin() + 15}, kUprightEvery10));
  // Lines past 135 degrees run from the right edge up to the left.
  std::vector<RecordedLine> steep_left = hatch_lines(on_rectangle("FT3,10,150;"));
  ASSERT_GE(steep_left.size(), 5u);
  EXPECT_TRUE(line_is(steep_left[0], 100, 46.188, 93.397, 50, 1e-3));
  EXPECT_TRUE(line_is(steep_left[4], 100, 0, 13.397, 50, 1e-3));
  // 135 degrees: from the top edge down to the right.
  std::vector<RecordedLine> falling = hatch_lines(on_rectangle("FT3,10,135;"));
  ASSERT_EQ(falling.size(), 10u);
  EXPECT_TRUE(line_is(falling[0], 91.421, 50, 100, 41.421, 1e-3));
  EXPECT_TRUE(line_is(falling[3], 48.995, 50, 98.995, 0, 1e-3));
}

TEST(Hatching, SameLinesForEquivalentSettings) {
  struct Case {
    const char* settings;
    const char* same_as;
  } cases[] = {
      {"FT3,10,-30;", "FT3,10,150;"},
      {"FT3,10,210;", "FT3,10,30;"},
      {"FT3,-10,0;", "FT3,10,0;"},  // a negative spacing hatches with its magnitude
      {"FT3,20,30;FT3;", "FT3,20,30;"},
      {"FT3,20,30;FT4,5,60;FT3;", "FT3,20,30;"},  // FT 3 and FT 4 keep their own settings
      {"FT3,20,30;FT3,0;", "FT3,0,30;"},
  };
  for (const auto& c : cases) {
    const auto got = hatch_lines(on_rectangle(c.settings));
    const auto want = hatch_lines(on_rectangle(c.same_as));
    ASSERT_EQ(got.size(), want.size()) << c.settings;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(line_is(got[i], want[i].x1, want[i].y1, want[i].x2, want[i].y2, 1e-9)) << c.settings << i;
  }
  // Corners given the other way round.
  const auto reversed = hatch_lines("AC0,0;FT3,10,30;PU100,50;RA0,0;");
  const auto forward = hatch_lines(on_rectangle("FT3,10,30;"));
  ASSERT_EQ(reversed.size(), forward.size());
  for (size_t i = 0; i < forward.size(); ++i)
    EXPECT_TRUE(line_is(reversed[i], forward[i].x1, forward[i].y1, forward[i].x2, forward[i].y2, 1e-9)) << i;
}

TEST(Hatching, AnchorAndSpacing) {
  // AC moves the grid.
  EXPECT_TRUE(lines_are(hatch_lines("AC5,5;FT3,10,0;PU0,0;RA100,50;"),
                        {{0, 45, 100, 45}, {0, 35, 100, 35}, {0, 25, 100, 25}, {0, 15, 100, 15}, {0, 5, 100, 5}}));
  // AC without parameters anchors at the origin; IN anchors at P1 (250, 279).
  EXPECT_TRUE(lines_are(hatch_lines("AC5,5;AC;FT3,10,0;PU0,0;RA100,50;"), kLevelEvery10));
  EXPECT_TRUE(lines_are(hatch_lines("FT3,10,0;PU0,0;RA100,51;"),
                        {{0, 49, 100, 49}, {0, 39, 100, 39}, {0, 29, 100, 29}, {0, 19, 100, 19}, {0, 9, 100, 9}}));
  std::string out;
  hatch_lines("AC5;", &out);
  EXPECT_EQ(out, "get_xy():  missing y-value\n");
  // The default spacing is 1% of the P1-P2 distance, here 123.223 (P2 - P1 = 10000, 7200).
  const auto by_default = hatch_lines("AC0,0;FT3;PU0,0;RA1000,1000;");
  ASSERT_EQ(by_default.size(), 8u);
  EXPECT_TRUE(line_is(by_default[0], 0, 985.787, 1000, 985.787, 1e-3));
  EXPECT_TRUE(line_is(by_default[7], 0, 123.223, 1000, 123.223, 1e-3));
}

TEST(Hatching, SpacingInUserUnitsFollowsTheScaling) {
  // 10 user units are 100 plotter units under the first SC and 50 under the second; the
  // rectangle (0, 0)-(100, 50) in user units is hatched every 10, then every 5 user units.
  const std::string scaled = "IP0,0,10000,8000;SC0,1000,0,800;AC0,0;FT3,10,0;PU0,0;RA100,50;";
  EXPECT_TRUE(lines_are(hatch_lines(scaled), kLevelEvery10));
  const auto rescaled = hatch_lines(scaled + "SC0,2000,0,800;PU0,0;RA100,50;");
  ASSERT_EQ(rescaled.size(), 5u + 4u + 10u);
  EXPECT_TRUE(line_is(rescaled[9], 0, 50, 100, 50));
  EXPECT_TRUE(line_is(rescaled[18], 0, 5, 100, 5));
  // Given while scaling was off, the spacing stays 10 plotter units: every user unit.
  const auto fixed = hatch_lines("FT3,10,0;IP0,0,10000,8000;SC0,1000,0,800;AC0,0;PU0,0;RA100,50;");
  ASSERT_EQ(fixed.size(), 50u);
  EXPECT_TRUE(line_is(fixed[0], 0, 50, 100, 50));
  EXPECT_TRUE(line_is(fixed[49], 0, 1, 100, 1));
}

TEST(Hatching, PassesStopAfter2048Lines) {
  EXPECT_EQ(hatch_lines(on_rectangle("FT3,0.001,0;")).size(), 2048u);
  EXPECT_EQ(hatch_lines(on_rectangle("FT4,0.001,0;")).size(), 2u * 2048u);
  EXPECT_EQ(hatch_lines(on_rectangle("FT3,0.001,45;")).size(), 2048u);
}

TEST(Hatching, StaysInsideItsRectangleAndLeavesThePenWhereItWas) {
  struct Case {
    const char* plot;
    double x0, y0;  // the first corner
  } cases[] = {
      {"SP1;AC0,0;FT4,100,30;PU1000,1000;RA3000,3000;", 1000, 1000},
      {"SP1;FT3,70,-60;PU3000,1000;RR-2000,2000;", 3000, 1000},
      {"SP1;FT4,55,15;PU1000,3000;RA3000,1000;", 1000, 3000},
  };
  for (const auto& c : cases) {
    TestRun t(c.plot);
    t.go();
    EXPECT_EQ(lit_outside(t, 58, 291, 175, 416), 0) << c.plot;
    EXPECT_GT(t.lit_pixels(), 2 * 118 + 2 * 124 + 200) << c.plot;  // well beyond the outline
    double x, y;
    t.run.kernel.gfx_where(x, y);
    EXPECT_NEAR(x, c.x0, 1e-9) << c.plot;
    EXPECT_NEAR(y, c.y0, 1e-9) << c.plot;
  }
}

TEST(FillTypes, SettingsKeptPerType) {
  struct Case {
    const char* plot;
    int16_t fill_type;
    FillParams ft3, ft4;  // spacing_mode, spacing_user, angle, spacing
  } cases[] = {
      {"FT3,10,30;FT;", 0, {1, 0, 30, 10}, {}},
      {"FT3;", 2, {}, {}},
      {"FT3,20;", 2, {1, 0, 0, 20}, {}},
      {"FT3,20,45;FT3;", 2, {1, 0, 45, 20}, {}},
      {"FT3,20,45;FT3,0;", 2, {0, 0, 45, 20}, {}},
      {"FT4,5,10;", 3, {}, {1, 0, 10, 5}},
      {"FT1,20,45;", 0, {}, {}},  // read and ignored
      {"FT2.5;", 1, {}, {}},
      {"FT10.5,20,45;", 4, {}, {}},
      {"FT11;", 5, {}, {}},
      // Invalid types are dropped with all their parameters.
      {"FT3;FT7,1,2;", 2, {}, {}},
      {"FT3;FT4.5;", 2, {}, {}},
      {"FT3;FT0.5,20;", 2, {}, {}},
      {"FT3;FT12;", 2, {}, {}},
      {"FT3;FT-3,20,30;", 2, {}, {}},
      // While scaling is on the spacing is kept in user units as well.
      {"IP0,0,10000,8000;SC0,1000,0,800;FT3,10,30;", 2, {2, 10, 30, 100}, {}},
      {"FT4,5,10;DF;", 3, {}, {1, 0, 10, 5}},
      {"FT4,5,10;IN;", 0, {}, {}},
  };
  for (const auto& c : cases) {
    TestRun t(std::string(c.plot) + "PU10,10;");
    t.go();
    EXPECT_EQ(t.out_text(), "") << c.plot;
    const PlotterState& ps = t.run.plotter;
    EXPECT_EQ(ps.fill_type, c.fill_type) << c.plot;
    for (int i : {2, 3}) {
      const FillParams& want = i == 2 ? c.ft3 : c.ft4;
      EXPECT_EQ(ps.fill_params[i].spacing_mode, want.spacing_mode) << c.plot << " FT" << i + 1;
      EXPECT_DOUBLE_EQ(ps.fill_params[i].spacing_user, want.spacing_user) << c.plot << " FT" << i + 1;
      EXPECT_DOUBLE_EQ(ps.fill_params[i].angle, want.angle) << c.plot << " FT" << i + 1;
      EXPECT_DOUBLE_EQ(ps.fill_params[i].spacing, want.spacing) << c.plot << " FT" << i + 1;
    }
    EXPECT_EQ(ps.last_position.x, 10) << c.plot;  // nothing was left over for the read loop
  }
}

TEST(SolidFill, PaintsTheRectangleInTheSelectedPensColour) {
  struct Case {
    const char* plot;
    uint8_t colour;
  } cases[] = {
      {"SP2;PU1000,1000;RA3000,3000;", 14},
      {"SP2;PU3000,3000;RA1000,1000;", 14},
      {"SP2;FT2;PU1000,1000;RR2000,2000;PA;", 14},
      {"SP1;LT2;PU1000,3000;RA3000,1000;", 15},  // the line style does not matter
      // The input window bounds the fill; the outline is clipped away.
      {"IW1000,1000,3000,3000;SP3;PU0,0;RA5000,5000;", 13},
  };
  for (const auto& c : cases) {
    TestRun t(c.plot);
    t.go();
    EXPECT_TRUE(span(t, 58, 291, 175, 416, c.colour)) << c.plot;
    EXPECT_EQ(lit_outside(t, 58, 291, 175, 416), 0) << c.plot;
  }
  TestRun outside("IW1000,1000,3000,3000;SP1;PU4000,4000;RA5000,5000;");
  outside.go();
  EXPECT_EQ(outside.lit_pixels(), 0);
}

TEST(SolidFill, PenZeroPaintsTheBackground) {
  TestRun t("SP1;PU250,2000;PD5000,2000;SP0;PU1000,1000;RA3000,3000;");
  t.go();
  EXPECT_TRUE(row_run(t, 354, 15, 57, 15));
  EXPECT_TRUE(span(t, 58, 354, 175, 354, 0));
  EXPECT_TRUE(span(t, 176, 354, 292, 354, 15));
}

TEST(Fills, Hpgl2ShadesAndPatternsRectangles) {
  // Inside the rectangle (1000, 1000)-(3000, 3000), columns 60..173 by rows 293..414: FT 10
  // and FT 11 draw nothing there, unless --hpgl2 draws them: shading at 50 per cent sets
  // half the pixels, a checkerboard pattern half as well, in the outline's colour.
  auto inside = [](const std::string& plot, bool hpgl2) {
    TestRun t("IN;SP1;" + plot + "PU1000,1000;RA3000,3000;");
    t.run.hpgl2 = hpgl2;
    t.go();
    long n = 0;
    for (int r = 293; r <= 414; ++r)
      for (int c = 60; c <= 173; ++c) n += t.pixel(c, r) == 15;
    return n;
  };
  const long area = 122L * 114L;
  EXPECT_EQ(inside("FT10,50;", false), 0);
  EXPECT_EQ(inside("RF1,2,2,1,0,0,1;FT11,1;", false), 0);
  EXPECT_NEAR(inside("FT10,50;", true), area / 2, 122 + 114);
  EXPECT_EQ(inside("RF1,2,2,1,0,0,1;FT11,1;", true), area / 2);
  EXPECT_EQ(inside("FT10,100;", true), area);
  EXPECT_EQ(inside("FT10,0;", true), 0);
}

}  // namespace
}  // namespace penscope::testing
