// PM, FP and EP with --hpgl2 on the VGA 640 x 480 mode and A paper: plotter x 1000, 2000,
// 3000, 5000, 6000 are columns 58, 117, 175, 292, 350, and y 1000, 2000, 3000 screen rows
// 416, 354, 291.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "commands/commands.h"
#include "coord/pixel_checks.h"
#include "support/line_recording.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

// A plot run with --hpgl2.
struct Hpgl2Run : TestRun {
  explicit Hpgl2Run(const std::string& plot) : TestRun("IN;SP1;" + plot) {
    run.hpgl2 = true;
    go();
  }
  long count(uint8_t colour) const {
    long n = 0;
    for (uint8_t p : pc.surface().pixels()) n += p == colour;
    return n;
  }
  // The pixel of a plotter point, as a line to it would set it.
  uint8_t at(double x, double y) const {
    int16_t column, row;
    kernel.gfx_world_to_pixel(x, y, column, row);
    return pixel(column, row);
  }
};

// A pentagram in one stroke through the points of a star centred on (5000, 4000).
const char* kPentagram = "PU5000,6000;PM0;PD6176,2382,3098,4618,6902,4618,3824,2382,5000,6000;PM2;";

TEST(Polygons, PentagramByEachRule) {
  Hpgl2Run even_odd(std::string(kPentagram) + "FP;");
  Hpgl2Run non_zero(std::string(kPentagram) + "FP1;");
  EXPECT_EQ(even_odd.at(5000, 4000), 0);  // the centre is crossed twice
  EXPECT_EQ(non_zero.at(5000, 4000), 15);  // and wound twice
  for (const Hpgl2Run* t : {&even_odd, &non_zero}) {
    EXPECT_EQ(t->at(5000, 5500), 15);  // the upper point
    EXPECT_EQ(t->at(6500, 4500), 15);  // the right one
    EXPECT_EQ(t->at(5000, 6200), 0);   // beyond the star
  }
  EXPECT_GT(non_zero.count(15), even_odd.count(15));
}

TEST(Polygons, SquareWithASquareHole) {
  const std::string square = "PU1000,1000;PM0;PD3000,1000,3000,3000,1000,3000,1000,1000;PM1;";
  const std::string hole = "PU1500,1500;PD2500,1500,2500,2500,1500,2500,1500,1500;PM2;";
  const std::string hole_back = "PU1500,1500;PD1500,2500,2500,2500,2500,1500,1500,1500;PM2;";
  Hpgl2Run even_odd(square + hole + "FP;");
  EXPECT_EQ(even_odd.at(2000, 2000), 0);
  EXPECT_EQ(even_odd.at(1200, 2000), 15);
  EXPECT_EQ(even_odd.at(3500, 2000), 0);
  Hpgl2Run wound_twice(square + hole + "FP1;");
  EXPECT_EQ(wound_twice.at(2000, 2000), 15);
  Hpgl2Run wound_back(square + hole_back + "FP1;");
  EXPECT_EQ(wound_back.at(2000, 2000), 0);
  EXPECT_EQ(wound_back.count(15), even_odd.count(15));
}

TEST(Polygons, SharedEdgesFillEachPixelOnce) {
  // Two polygons meeting along a slanted line, and the shape they make together.
  const std::string a = "PU1000,1000;PM0;PD4000,1000,2700,3000,1000,3000;PM2;";
  const std::string b = "PU4000,1000;PM0;PD4000,3000,2700,3000;PM2;";
  const Hpgl2Run only_a(a + "FP;"), only_b(b + "FP;");
  const Hpgl2Run whole("PU1000,1000;PM0;PD4000,1000,4000,3000,1000,3000;PM2;FP;");
  const Hpgl2Run both(a + "SP2;FP;" + b + "SP3;FP;");
  EXPECT_EQ(both.count(14), only_a.count(15));  // b took none of a's pixels
  EXPECT_EQ(both.count(13), only_b.count(15));
  EXPECT_EQ(only_a.count(15) + only_b.count(15), whole.count(15));
}

TEST(Polygons, EdgesOnlyWhereThePenWasDown) {
  // An open square drawn with a pen-up side, then a triangle after PM1.
  Hpgl2Run t(
      "PU1000,1000;PM0;PD3000,1000;PU3000,3000;PD1000,3000;PM1;"
      "PU5000,1000;PD6000,1000,6000,3000,5000,1000;PM2;EP;");
  EXPECT_TRUE(span(t, 58, 416, 175, 416, 15));   // the lower side
  EXPECT_TRUE(span(t, 58, 291, 175, 291, 15));   // the upper one
  EXPECT_TRUE(span(t, 58, 292, 58, 415, 15));    // closed at PM1 with the pen down
  EXPECT_TRUE(span(t, 175, 293, 175, 414, 0));   // the pen-up side
  EXPECT_TRUE(span(t, 177, 416, 290, 416, 0));   // the move to the next subpolygon
  EXPECT_TRUE(span(t, 350, 292, 350, 415, 15));  // the triangle
  // The pen stays where it was: the next line starts at (5000, 1000), where PM2 left it.
  EXPECT_EQ(t.run.plotter.last_position.x, 5000);
  // FP fills the same buffer, edges or not.
  Hpgl2Run filled("PU1000,1000;PM0;PD3000,1000;PU3000,3000;PD1000,3000;PM2;FP;");
  EXPECT_EQ(filled.at(2000, 2000), 15);
}

TEST(Polygons, CircleIsASubpolygonOfItsOwn) {
  Hpgl2Run disc("PU5000,4000;PM0;CI1000;PM2;FP;");
  EXPECT_EQ(disc.at(5000, 4000), 15);
  EXPECT_EQ(disc.at(5900, 4000), 15);
  EXPECT_EQ(disc.at(6100, 4000), 0);
  EXPECT_EQ(disc.run.plotter.last_position.x, 5000);  // back at the centre
  // A closed square, then a circle on its corner: even/odd leaves their overlap empty.
  Hpgl2Run overlap("PU2000,2000;PM0;PD3000,2000,3000,3000,2000,3000,2000,2000;CI500;PM2;FP;");
  EXPECT_EQ(overlap.at(2200, 2200), 0);
  EXPECT_EQ(overlap.at(1800, 1800), 15);
  EXPECT_EQ(overlap.at(2800, 2800), 15);
  const PolygonBuffer& b = overlap.run.kernel.polygon;
  int rings = 0;
  for (const PolygonVertex& v : b.vertices) rings += (v.flags & kVertexStartsRing) != 0;
  EXPECT_EQ(rings, 2);
  // The circle's edges are drawn by EP with the pen up too.
  Hpgl2Run outline("PU5000,4000;PM0;CI1000;PM2;EP;");
  EXPECT_EQ(outline.at(6000, 4000), 15);
  EXPECT_EQ(outline.at(5000, 4000), 0);
}

TEST(Polygons, HatchedFillOnTheAnchorGrid) {
  // A right triangle under x + y = 4000, hatched level every 100 on the grid through the
  // anchor (P1 after IN: 250, 279): y = 1079, 1179, ..., 2979, each from x 1000 to the
  // slanted side.
  TestRun t("IN;SP1;PU1000,1000;PM0;PD3000,1000,1000,3000,1000,1000;PM2;FT3,100,0;FP;");
  t.run.hpgl2 = true;
  t.start();
  LineRecording rec(t.run.kernel);
  t.interpret();
  ASSERT_EQ(rec.size(), 20u);  // the hatching alone: the sides went into the polygon
  for (size_t k = 0; k < 20; ++k) {
    const double y = 1079 + 100.0 * static_cast<double>(k);
    EXPECT_TRUE(line_is(rec[k], 1000, y, 4000 - y, y, 1e-6)) << k;
  }
  // Cross-hatching adds the upright lines, x = 2950, 2850, ..., 1050 (the lines across
  // the angle of 90 run from the right).
  TestRun cross("IN;SP1;PU1000,1000;PM0;PD3000,1000,1000,3000,1000,1000;PM2;FT4,100,0;FP;");
  cross.run.hpgl2 = true;
  cross.start();
  LineRecording crossed(cross.run.kernel);
  cross.interpret();
  ASSERT_EQ(crossed.size(), 20u + 20u);
  for (size_t k = 0; k < 20; ++k) {
    const double x = 2950 - 100.0 * static_cast<double>(k);
    EXPECT_TRUE(line_is(crossed[20 + k], x, 1000, x, 4000 - x, 1e-3)) << k;
  }
  // FP leaves the pen where the polygon left it.
  EXPECT_EQ(t.run.plotter.last_position.x, 1000);
  EXPECT_EQ(t.run.plotter.last_position.y, 1000);
}

TEST(Polygons, InAndDfLeavePolygonMode) {
  for (const char* reset : {"IN;", "DF;"}) {
    Hpgl2Run t(std::string("PU1000,1000;PM0;PD3000,1000,3000,3000;") + reset + "PU1000,1000;PD2000,1000;FP;");
    EXPECT_FALSE(t.run.hpgl2_state.polygon_mode) << reset;
    EXPECT_TRUE(t.run.kernel.polygon.vertices.empty()) << reset;
    EXPECT_TRUE(span(t, 58, 416, 117, 416, 15)) << reset;  // drawn, not recorded
  }
}

// EP strokes only the edges drawn with the pen down: a pen-up move into the polygon, before
// its outline begins, is neither drawn nor closed back to.
TEST(Polygons, EpLeavesOutTheMoveToTheOutline) {
  // Lit pixels strictly inside the box of plotter corners (x0, y0) and (x1, y1).
  auto lit_inside = [](const Hpgl2Run& t, double x0, double y0, double x1, double y1) {
    int16_t c0, r0, c1, r1;
    t.kernel.gfx_world_to_pixel(x0, y0, c0, r0);
    t.kernel.gfx_world_to_pixel(x1, y1, c1, r1);
    long n = 0;
    for (int r = std::min(r0, r1) + 1; r < std::max(r0, r1); ++r)
      for (int c = std::min(c0, c1) + 1; c < std::max(c0, c1); ++c) n += t.pixel(c, r) != 0;
    return n;
  };
  Hpgl2Run t("PA1000,1000;PM0;PU;PA2000,2000;PD;PA3000,2000,3000,3000,2000,3000,2000,2000;PM2;PU;EP;");
  EXPECT_EQ(lit_inside(t, 1000, 1000, 2000, 2000), 0);
  EXPECT_EQ(lit_inside(t, 2000, 2000, 3000, 3000), 0);
  for (const auto& p : {std::pair{2500, 2000}, {3000, 2500}, {2500, 3000}, {2000, 2500}})
    EXPECT_EQ(t.at(p.first, p.second), 15) << p.first << "," << p.second;
  // After IN the pen is not at 0,0: the move there is no edge either.
  Hpgl2Run from_in("PW0;PM0;PU;PA0,0;PD;PA3000,0,3000,3000,0,3000,0,0;PM2;PU;EP;");
  EXPECT_EQ(lit_inside(from_in, 0, 0, 3000, 3000), 0);
  EXPECT_EQ(from_in.at(1500, 3000), 15);
}

}  // namespace
}  // namespace penscope::testing
