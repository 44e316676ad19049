/*
 * Checks how gfx_set_line_style turns a style number and a length into a clamped style, a dash
 * scale and whole-pixel dash and gap lengths, first against a table of cases and then against a
 * later change of plot area. The pixel lengths are worked out when the style is set and are not
 * updated on their own afterwards.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/test_screen.h"

namespace penscope::testing {
namespace {

TEST(SetLineStyle, StylesScalesAndPixelLengths) {
  struct Case {
    int type;
    double length;
    int16_t style;
    double scale;
    // Expected whole-pixel lengths along columns and along rows; each vector's size is the
    // expected dash_count.
    std::vector<int16_t> dash_x, dash_y;
  };
  // 640 x 480, default scale 1.6: one default unit is 4.647 columns or 4.79 rows.
  const Case cases[] = {
      {1, 0, 1, 1.0, {0, 0, 0}, {0, 0, 0}},
      {2, 0, 2, 1.0, {0, 0}, {0, 0}},
      {3, 0, 3, 1.0, {3, 20}, {3, 21}},
      {4, 0, 4, 1.0, {4, 13}, {4, 13}},
      {5, 0, 5, 1.0, {13, 9}, {13, 10}},
      {6, 0, 6, 1.0, {13, 9, 6, 9}, {14, 10, 7, 10}},
      {7, 0, 7, 1.0, {11, 9, 5, 9}, {11, 9, 5, 9}},
      {8, 0, 8, 1.0, {4, 9, 4, 9, 12, 9}, {4, 10, 4, 10, 12, 10}},
      {9, 0, 9, 1.0, {23, 0}, {23, 0}},
      {10, 0, 10, 1.0, {23, 0}, {23, 0}},
      {3, 4, 3, 1.0, {3, 20}, {3, 21}},      // lengths up to 5 keep the table's pattern
      {3, 10, 3, 2.0, {6, 41}, {6, 43}},     // 10 doubles it
      {3, -10, 3, 2.0, {6, 41}, {6, 43}},    // the length's sign is dropped
      {3, NAN, 3, 1.0, {3, 20}, {3, 21}},
      {-5, 0, 5, 1.0, {13, 9}, {13, 10}},    // so is the type's
      {0, 0, 1, 1.0, {0, 0, 0}, {0, 0, 0}},
      {11, 0, 10, 1.0, {23, 0}, {23, 0}},
      {INT_MIN, 0, 10, 1.0, {23, 0}, {23, 0}},
  };
  for (const Case& c : cases) {
    TestScreen screen;
    GraphicsState& g = writable_state(screen.kernel);
    // Only the first dash_count entries are compared, so this stale 99 is ignored unless a
    // six-length pattern (style 8) must overwrite it.
    g.dash_x[5] = g.dash_y[5] = 99;  // left over from a longer pattern
    screen.kernel.gfx_set_line_style(c.type, c.length);
    EXPECT_EQ(g.line_style, c.style) << c.type << "," << c.length;
    EXPECT_EQ(g.dash_scale, c.scale) << c.type << "," << c.length;
    // Stops this case before the vectors are built from a wrong count.
    ASSERT_EQ(g.dash_count, static_cast<int16_t>(c.dash_x.size())) << c.type;
    EXPECT_EQ(std::vector<int16_t>(g.dash_x, g.dash_x + g.dash_count), c.dash_x) << c.type;
    EXPECT_EQ(std::vector<int16_t>(g.dash_y, g.dash_y + g.dash_count), c.dash_y) << c.type;
  }
}

TEST(SetLineStyle, LengthsFollowThePlotAreaOnlyWhenSetAgain) {
  TestScreen screen;
  Kernel& k = screen.kernel;
  k.gfx_set_line_style(5, 0);
  k.gfx_set_plot_area(0, 110, 0, 80);  // default scale 0.8
  EXPECT_EQ(k.state().dash_x[0], 13);
  // Only this second call picks up the new scale: 2.9 * 0.8 * 2.9045 = 6.74 truncates to 6, and
  // 2.1 * 0.8 * 2.99375 = 5.03 to 5.
  k.gfx_set_line_style(5, 0);
  EXPECT_EQ(k.state().dash_x[0], 6);  // 2.9 * 0.8 * 2.9045
  EXPECT_EQ(k.state().dash_y[1], 5);  // 2.1 * 0.8 * 2.99375
}

}  // namespace
}  // namespace penscope::testing
