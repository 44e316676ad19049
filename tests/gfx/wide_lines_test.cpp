// Wide lines on a 221 x 161 screen with the identity window (a world unit is a pixel): the
// body, each kind of end, each kind of join on a zig-zag, the thin pen and dashes.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/test_screen.h"

namespace penscope::testing {
namespace {

struct Screen : TestScreen {
  // A round pen `width` pixels across.
  explicit Screen(double width, LineEnd end = LineEnd::butt, LineJoin join = LineJoin::mitre) : TestScreen(220, 160) {
    identity_window();
    kernel.stroke_pen.active = true;
    kernel.stroke_pen.radius_x = kernel.stroke_pen.radius_y = width / 2;
    kernel.stroke_pen.attributes.end = end;
    kernel.stroke_pen.attributes.join = join;
    kernel.gfx_set_color(5);
  }
  Pixels polyline(std::initializer_list<std::pair<double, double>> points) {
    bool first = true;
    for (const auto& [x, y] : points) {
      if (first)
        kernel.gfx_move(x, y);
      else
        kernel.gfx_draw(x, y);
      first = false;
    }
    kernel.gfx_finish_strokes();
    return lit();
  }
};

Pixels box(int x1, int y1, int x2, int y2) {
  Pixels out;
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) out.insert({x, y});
  return out;
}

bool has(const Pixels& p, int x, int y) { return p.count({x, y}) != 0; }

TEST(WideLines, ButtSquareTriangularAndRoundEnds) {
  // 5 pixels wide from x 20 to 120 on y 80: rows 77.5 to 82.5 hold the centres 78 to 82.
  EXPECT_EQ(Screen(5, LineEnd::butt).polyline({{20, 80}, {120, 80}}), box(20, 78, 119, 82));
  EXPECT_EQ(Screen(5, LineEnd::square).polyline({{20, 80}, {120, 80}}), box(18, 78, 122, 82));

  const Pixels triangular = Screen(5, LineEnd::triangular).polyline({{20, 80}, {120, 80}});
  EXPECT_TRUE(has(triangular, 122, 80));   // the tip, 2.5 out
  EXPECT_FALSE(has(triangular, 122, 82));  // not the corner a square end has
  EXPECT_FALSE(has(triangular, 123, 80));

  const Pixels round = Screen(5, LineEnd::round).polyline({{20, 80}, {120, 80}});
  EXPECT_TRUE(has(round, 122, 80));
  EXPECT_TRUE(has(round, 121, 82));   // 1 and 2 from the end: inside the disc of 2.5
  EXPECT_FALSE(has(round, 122, 82));  // 2.83 away
  EXPECT_FALSE(has(round, 123, 80));
}

TEST(WideLines, EachJoinOnAZigZag) {
  // 10 wide, up and down through (60, 80): the outer corner points straight up.
  // The mitre reaches 5 / sin 45 = 7.07 above the corner, the bevel's edge 3.54, a round
  // join 5, a triangular one 5 with a point.
  auto corner = [](LineJoin join) { return Screen(10, LineEnd::butt, join).polyline({{20, 40}, {60, 80}, {100, 40}}); };
  const Pixels mitre = corner(LineJoin::mitre), bevel = corner(LineJoin::bevel), round = corner(LineJoin::round);
  const Pixels triangular = corner(LineJoin::triangular), none = corner(LineJoin::none);
  EXPECT_TRUE(has(mitre, 60, 87));
  EXPECT_FALSE(has(mitre, 60, 88));
  EXPECT_TRUE(has(bevel, 60, 83));
  EXPECT_FALSE(has(bevel, 60, 84));
  EXPECT_TRUE(has(round, 60, 85));
  EXPECT_FALSE(has(round, 60, 86));
  EXPECT_TRUE(has(round, 63, 84));    // on the disc, off the bevel's edge
  EXPECT_FALSE(has(bevel, 63, 84));
  EXPECT_TRUE(has(triangular, 60, 84));   // the point itself is the upper end of its edges
  EXPECT_FALSE(has(triangular, 60, 85));
  EXPECT_FALSE(has(triangular, 63, 84));
  // No join: only the two bodies, which meet below the corner.
  EXPECT_FALSE(has(none, 60, 82));
  EXPECT_TRUE(has(none, 60, 80));
  // The same turn with the mitre limited below its length (1.41) is bevelled.
  Screen limited(10, LineEnd::butt, LineJoin::mitre);
  limited.kernel.stroke_pen.attributes.mitre_limit = 1.3;
  EXPECT_EQ(limited.polyline({{20, 40}, {60, 80}, {100, 40}}), bevel);
  // A pen lifted at the corner ends both lines there, butt: no join at all.
  Screen lifted(10);
  lifted.polyline({{20, 40}, {60, 80}});
  EXPECT_EQ(lifted.polyline({{60, 80}, {100, 40}}), none);
}

TEST(WideLines, ThinPensDrawTheOnePixelLine) {
  Screen thin(1.4);
  Screen plain(0);
  plain.kernel.stroke_pen.active = false;
  EXPECT_EQ(thin.polyline({{20, 30}, {130, 71}}), plain.polyline({{20, 30}, {130, 71}}));
}

TEST(WideLines, DashesEachHaveTheirEnds) {
  Screen s(4, LineEnd::square);
  s.kernel.gfx_set_line_style(5, 25);  // LT 3,25: dashes of 2.9 and gaps of 2.1 default units, times 5
  const int dash = s.kernel.state().dash_x[0], gap = s.kernel.state().dash_x[1];
  ASSERT_GT(gap, 4);  // the square ends (2 each) leave a gap between dashes
  const Pixels p = s.polyline({{10, 80}, {200, 80}});
  EXPECT_TRUE(has(p, 10, 80));
  EXPECT_TRUE(has(p, 8, 80));  // the first dash's square end
  EXPECT_FALSE(has(p, 10 + dash + 3, 80));  // in the first gap, past its square end
}

TEST(WideLines, FootprintOfALineWithoutLength) {
  EXPECT_EQ(Screen(5).polyline({{50, 50}, {50, 50}}), box(48, 48, 52, 52));
  EXPECT_EQ(Screen(5, LineEnd::round).polyline({{50, 50}, {50, 50}}).size(), 21u);  // the disc of 2.5
}

}  // namespace
}  // namespace penscope::testing
