// CI, AA, AR, AT, RT and CT, checked on the lines the kernel is asked to draw (chord counts,
// end points, direction) and on pixels for the look of a circle. A size on the VGA 640 x 480
// mode: plotter x 1000, 2000, 3000 are columns 58, 117, 175 and y 1000, 2000, 3000 rows 416,
// 354, 291.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "commands/commands.h"
#include "coord/pixel_checks.h"
#include "support/line_recording.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The recorded lines are one chain of chords on the circle around (cx, cy) of radius r,
// from (x0, y0) to (xe, ye).
::testing::AssertionResult chords_on_circle(const LineRecording& rec, double cx, double cy, double r, double x0,
                                            double y0, double xe, double ye) {
  if (rec.size() == 0) return ::testing::AssertionFailure() << "no chords";
  if (!line_is(rec[0], x0, y0, rec[0].x2, rec[0].y2)) return ::testing::AssertionFailure() << "starts at " << rec[0];
  if (!line_is(rec.back(), rec.back().x1, rec.back().y1, xe, ye))
    return ::testing::AssertionFailure() << "ends at " << rec.back();
  for (size_t i = 0; i < rec.size(); ++i) {
    const RecordedLine& l = rec[i];
    if (i > 0 && !line_is(l, rec[i - 1].x2, rec[i - 1].y2, l.x2, l.y2))
      return ::testing::AssertionFailure() << "chord " << i << " " << l << " leaves the chain";
    if (std::fabs(std::hypot(l.x2 - cx, l.y2 - cy) - std::fabs(r)) > 1e-6)
      return ::testing::AssertionFailure() << "chord " << i << " ends off the circle: " << l;
  }
  return ::testing::AssertionSuccess();
}

TEST(Arcs, CircleChordCountsFollowTheToleranceAndTheMode) {
  struct Case {
    const char* plot;  // after the pen was put on (5000, 4000)
    size_t chords;
    double start_x;  // where the circle starts and ends
  } cases[] = {
      {"CI100;", 72, 5100},
      {"CI100,10;", 36, 5100},
      {"CI100,-10;", 36, 5100},   // the tolerance's magnitude
      {"CI100,0;", 72, 5100},     // 0 is the default 5 degrees
      {"CI100,0.1;", 720, 5100},  // at least 0.5 degrees
      {"CI100,500;", 2, 5100},    // at most 180 degrees: there and back
      {"CI-100;", 72, 4900},      // the same circle from the other side
      // Deviation mode: arccos(0.99) = 8.1096 degrees.
      {"CT1;CI100,1;", 44, 5100},
      {"CT1;CI100,500;", 2, 5100},  // the deviation stops at the diameter
      {"CT1;CI-100,1;", 44, 4900},  // the radius's magnitude, as for CI 100,1
      {"CT1;CI100;", 72, 5100},     // no tolerance: 5 degrees in either mode
      {"CT1;CI100,0;", 72, 5100},
      {"CT1;CI0,1;", 72, 5000},     // a circle of radius 0 has no deviation: 5 degrees
      {"CT1;CT;CI100,10;", 36, 5100},
      {"CT1;CT0;CI100,10;", 36, 5100},
  };
  for (const auto& c : cases) {
    TestRun t(std::string("PU5000,4000;") + c.plot);
    t.start();
    LineRecording rec(t.run.kernel);
    t.interpret();
    EXPECT_EQ(t.out_text(), "") << c.plot;
    EXPECT_EQ(rec.size(), c.chords) << c.plot;
    EXPECT_TRUE(chords_on_circle(rec, 5000, 4000, std::fabs(c.start_x - 5000), c.start_x, 4000, c.start_x, 4000))
        << c.plot;
    double x, y;
    t.run.kernel.gfx_where(x, y);
    EXPECT_NEAR(x, c.start_x, 1e-6) << c.plot;
    EXPECT_NEAR(y, 4000, 1e-6) << c.plot;
    EXPECT_EQ(page_marked(t.run, 0), 1) << c.plot;
  }
}

TEST(Arcs, CircleLooksRoundOnTheScreen) {
  // Radius 1000 around (2000, 2000): the vertices at 0, 90, 180 and 270 degrees touch
  // columns 58 and 175 and rows 291 and 416; the pen state does not matter.
  TestRun t("PU2000,2000;CI1000;");
  t.go();
  EXPECT_EQ(lit_outside(t, 58, 291, 175, 416), 0);
  EXPECT_EQ(t.pixel(58, 354), 1);  // start-up colour
  EXPECT_EQ(t.pixel(175, 354), 1);
  EXPECT_EQ(t.pixel(117, 291), 1);
  EXPECT_EQ(t.pixel(117, 416), 1);
  EXPECT_EQ(t.pixel(117, 354), 0);  // hollow
  // Closed: every row between the top and the bottom has a lit pixel on either side.
  for (int row = 292; row < 416; ++row) {
    const auto runs = lit_runs(t, row);
    ASSERT_EQ(runs.size(), 2u) << row;
    EXPECT_LE(std::abs((runs[0].first - 58) - (175 - runs[1].second)), 2) << row;  // symmetric
  }
}

TEST(Arcs, ArcAroundACentre) {
  const double s45 = 100 * std::sqrt(0.5);
  struct Case {
    const char* plot;
    size_t chords;
    double cx, cy, r;
    double x0, y0, xe, ye;
    double mid_x, mid_y;  // the end of the middle chord: on which side the arc runs
  } cases[] = {
      {"PU100,0;PD;AA0,0,90;", 18, 0, 0, 100, 100, 0, 0, 100, s45, s45},
      {"PU100,0;PD;AA0,0,-90;", 18, 0, 0, 100, 100, 0, 0, -100, s45, -s45},
      {"PU0,0;PD;AR0,100,180;", 36, 0, 100, 100, 0, 0, 0, 200, 100, 100},
      {"PU100,0;PD;AA0,0,90,10;", 9, 0, 0, 100, 100, 0, 0, 100, std::cos(kPi * 40 / 180) * 100,
       std::sin(kPi * 40 / 180) * 100},
  };
  for (const auto& c : cases) {
    TestRun t(c.plot);
    t.start();
    LineRecording rec(t.run.kernel);
    t.interpret();
    EXPECT_EQ(t.out_text(), "") << c.plot;
    ASSERT_EQ(rec.size(), c.chords) << c.plot;
    EXPECT_TRUE(chords_on_circle(rec, c.cx, c.cy, c.r, c.x0, c.y0, c.xe, c.ye)) << c.plot;
    EXPECT_NEAR(rec[c.chords / 2 - 1].x2, c.mid_x, 1e-6) << c.plot;
    EXPECT_NEAR(rec[c.chords / 2 - 1].y2, c.mid_y, 1e-6) << c.plot;
    double x, y;
    t.run.kernel.gfx_where(x, y);
    EXPECT_NEAR(x, c.xe, 1e-6) << c.plot;
    EXPECT_NEAR(y, c.ye, 1e-6) << c.plot;
    EXPECT_EQ(t.run.plotter.pen_down, 1) << c.plot;
  }
}

TEST(Arcs, ArcWithThePenUpOnlyMovesToTheCentre) {
  TestRun t("PU100,0;AA0,0,90;");
  t.start();
  LineRecording rec(t.run.kernel);
  t.interpret();
  EXPECT_EQ(rec.size(), 0u);
  double x, y;
  t.run.kernel.gfx_where(x, y);
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, 0, 1e-9);
  EXPECT_EQ(page_marked(t.run, 0), 1);
}

TEST(Arcs, SweepsThatRoundToNoChordOrToMillionsAreBounded) {
  const double a280 = 280 * kPi / 180;
  struct Case {
    const char* plot;
    size_t chords;
    double xe, ye;
  } cases[] = {
      // Shorter than half a chord: one chord rather than nothing (or a division by 0).
      {"AA0,0,0;", 1, 100, 0},
      {"AA0,0,2;", 1, 100 * std::cos(2 * kPi / 180), 100 * std::sin(2 * kPi / 180)},
      // Up to two full turns exactly as asked; beyond, whole turns are dropped.
      {"AA0,0,720;", 144, 100, 0},
      {"AA0,0,3600;", 144, 100, 0},
      {"AA0,0,-3600.5;", 144, 100 * std::cos(-0.5 * kPi / 180), 100 * std::sin(-0.5 * kPi / 180)},
      // 1e9 degrees is 2777777 turns and 280 degrees: drawn as 1000 degrees.
      {"AA0,0,1000000000;", 200, 100 * std::cos(a280), 100 * std::sin(a280)},
      // A tolerance far finer than any pixel: at most kMaxArcChords chords.
      {"CT1;AA0,0,360,0.0000000001;", kMaxArcChords, 100, 0},
  };
  for (const auto& c : cases) {
    TestRun t(std::string("PU100,0;PD;") + c.plot);
    t.start();
    LineRecording rec(t.run.kernel);
    t.interpret();
    EXPECT_EQ(rec.size(), c.chords) << c.plot;
    EXPECT_TRUE(chords_on_circle(rec, 0, 0, 100, 100, 0, c.xe, c.ye)) << c.plot;
  }
}

TEST(Arcs, ThreePointArcs) {
  struct Case {
    const char* plot;
    size_t chords;
    double cx, cy, r;
    double xe, ye;
    double mid_x, mid_y;
  } cases[] = {
      // The intermediate point left of the chord from start to end: clockwise over the top.
      {"AT100,100,200,0;", 36, 100, 0, 100, 200, 0, 100, 100},
      // Right of it: counterclockwise underneath.
      {"AT100,-100,200,0;", 36, 100, 0, 100, 200, 0, 100, -100},
      {"RT100,100,200,0;", 36, 100, 0, 100, 200, 0, 100, 100},
      // A vertical chord.
      {"AT100,100,0,200;", 36, 0, 100, 100, 0, 200, 100, 100},
      // Around (100, 100): a slanted chord, and one parallel to y after a level one.
      {"AT200,0,200,200,10;", 18, 100, 100, std::sqrt(20000.0), 200, 200, 200, 0},
      {"AT200,200,0,200,15;", 18, 100, 100, std::sqrt(20000.0), 0, 200, 100 + std::sqrt(20000.0), 100},
  };
  for (const auto& c : cases) {
    TestRun t(std::string("PU0,0;") + c.plot);
    t.start();
    LineRecording rec(t.run.kernel);
    t.interpret();
    EXPECT_EQ(t.out_text(), "") << c.plot;
    ASSERT_EQ(rec.size(), c.chords) << c.plot;
    EXPECT_TRUE(chords_on_circle(rec, c.cx, c.cy, c.r, 0, 0, c.xe, c.ye)) << c.plot;
    EXPECT_NEAR(rec[c.chords / 2 - 1].x2, c.mid_x, 1e-6) << c.plot;
    EXPECT_NEAR(rec[c.chords / 2 - 1].y2, c.mid_y, 1e-6) << c.plot;
    EXPECT_EQ(page_marked(t.run, 0), 1) << c.plot;
  }
}

TEST(Arcs, ThreePointsWithoutACircleDrawStraightLines) {
  struct Case {
    const char* plot;
    double xi, yi, xe, ye;
  } cases[] = {
      {"AT100,0,200,0;", 100, 0, 200, 0},          // collinear along x
      {"AT0,100,0,200;", 0, 100, 0, 200},          // collinear along y
      {"AT100,100,200,200;", 100, 100, 200, 200},  // collinear, slanted
      {"AT100,100,0,0;", 100, 100, 0, 0},          // the end on the start
      {"AT100,100,100,100;", 100, 100, 100, 100},  // the end on the intermediate point
      {"RT50,50,100,100,5;", 50, 50, 100, 100},
  };
  for (const auto& c : cases) {
    TestRun t(std::string("PU0,0;") + c.plot);
    t.start();
    LineRecording rec(t.run.kernel);
    t.interpret();
    ASSERT_EQ(rec.size(), 2u) << c.plot;
    EXPECT_TRUE(line_is(rec[0], 0, 0, c.xi, c.yi)) << c.plot;
    EXPECT_TRUE(line_is(rec[1], c.xi, c.yi, c.xe, c.ye)) << c.plot;
  }
  // A tolerance after the points is left unread.
  TestRun t("50,50,100,100,5;");
  t.start();
  dispatch(t.run, 'R', 'T');
  EXPECT_EQ(rest_of(t.run.input), "5;");
}

TEST(Arcs, SymbolModeMarksTheCentreButNotAThreePointArc) {
  // An asterisk of SI 0.4,0.6 centred on a pixel lights its column from 4 rows above to 6
  // below it. The
  // centre (2000, 2000) is pixel (117, 354); (1000, 1000) is (58, 416).
  struct Case {
    const char* plot;
    int column, row;  // where a marker is looked for
    bool marked;
  } cases[] = {
      {"SI0.4,0.6;SM*;PU2000,2000;CI1000;", 117, 354, true},
      {"PU2000,2000;CI1000;", 117, 354, false},
      {"SI0.4,0.6;SM*;PU3000,2000;PD;AA2000,2000,90;", 117, 354, true},
      {"SI0.4,0.6;SM*;PU3000,2000;AA2000,2000,90;", 117, 354, true},  // with the pen up as well
      {"SI0.4,0.6;SM*;PU1000,2000;AT2000,3000,3000,2000;", 117, 354, false},
      // Points in a line: the straight lines, and the marker at the start.
      {"SI0.4,0.6;SM*;PU1000,1000;AT2000,1000,3000,1000;", 58, 416, true},
  };
  for (const auto& c : cases) {
    TestRun t(c.plot);
    t.go();
    if (c.marked)
      EXPECT_TRUE(span(t, c.column, c.row - 3, c.column, c.row + 4, 1)) << c.plot;
    else
      EXPECT_EQ(t.pixel(c.column, c.row + 2), 0) << c.plot;
  }
}

TEST(Arcs, ChordToleranceMode) {
  struct Case {
    const char* plot;
    int16_t mode;  // 1 chord angle, 0 deviation
    const char* message;
  } cases[] = {
      {"CT1;", 0, ""},       {"CT1;CT0;", 1, ""}, {"CT1;CT;", 1, ""},
      {"CT1;CT2;", 0, "CT: invalid argument\n"},  {"CT0.5;", 1, "CT: invalid argument\n"},
      {"CT1;DF;", 1, ""},    {"CT1;IN;", 1, ""},
  };
  for (const auto& c : cases) {
    TestRun t(c.plot);
    t.go();
    EXPECT_EQ(t.run.plotter.chord_angle_mode, c.mode) << c.plot;
    EXPECT_EQ(t.out_text(), c.message) << c.plot;
  }
}

}  // namespace
}  // namespace penscope::testing
