/*
 * Tests that the kernel's text setters store the values that glyph drawing later reads: the glyph
 * scale and width factor from a character size in each size mode, the slant tangent, the direction
 * and rotation sines and cosines, and spacing, origin, transparency and size-mode flags. Each case
 * starts from a fresh kernel built by text_kernel, or built the same way by hand. Degrees must be
 * switched on before any angle is set, so that the angles read as degrees. States are read back
 * through state() and changed directly through writable_state.
 */
#include <climits>
#include <cmath>

#include <gtest/gtest.h>

#include "gfx/gfx.h"
#include "labels/labels.h"
#include "support/test_support.h"

namespace penscope {
namespace {

// A kernel as start-up leaves its text side: degrees, the built-in font, sizes in
// normalised units.
Kernel text_kernel() {
  Kernel k(standard_font());
  k.gfx_use_degrees();
  k.gfx_set_size_mode(1);
  return k;
}

TEST(TextState, GlyphsScaleWithTheFontsSizeFactor) {
  StrokeFont big = standard_font();
  big.size_factor = 2.0;
  Kernel k(big);
  k.gfx_use_degrees();
  k.gfx_set_size_mode(1);
  // Zero height, ratio and slant each select the default value.
  k.gfx_set_char_size(0, 0, 0);
  EXPECT_EQ(k.state().text.glyph_scale, 1.0);  // twice the built-in font's 0.5
}

TEST(TextState, CharSizeInEachSizeMode) {
  struct Case {
    int size_mode;
    double height, ratio;
    double glyph_scale, width_factor;
  };
  // The rows fit glyph_scale = height × units factor / 8: for example, mode 0 with height 10 gives
  // 10 × 2.2 / 8 = 2.75. They also fit width_factor = ratio × 1.6666, with a ratio of 0 taken as
  // 0.6.
  const Case cases[] = {
      {1, 0, 0, 0.5, 0.99996},      // defaults: height 4, width 0.6 x 1.6666
      {1, 2, 0.5, 0.25, 0.8333},
      {1, -3, -1, -0.375, -1.6666},  // signs pass through: mirrored text
      {0, 0, 1, 1.1, 1.6666},        // default units, default_scale 2.2
      {0, 10, 1, 2.75, 1.6666},
      {2, 0, 1, 0.5, 1.6666},        // world y units, scale_y 0.05: height 4 / 0.05
      {2, 10, 1, 0.0625, 1.6666},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.size_mode << " height " << c.height);
    Kernel k = text_kernel();
    // Fixed factors for modes 0 and 2 are set before the size is given, so each expected value can
    // be worked by hand.
    writable_state(k).default_scale = 2.2;
    writable_state(k).scale_y = 0.05;
    k.gfx_set_size_mode(c.size_mode);
    k.gfx_set_char_size(c.height, c.ratio, 0);
    EXPECT_NEAR(k.state().text.glyph_scale, c.glyph_scale, 1e-12);
    EXPECT_NEAR(k.state().text.width_factor, c.width_factor, 1e-12);
    EXPECT_EQ(k.state().text.slant_tan, 0.0);
  }
}

TEST(TextState, SlantAndAnglesFollowTheDegreesFlag) {
  Kernel k = text_kernel();
  k.gfx_set_char_size(0, 0, 45);
  EXPECT_NEAR(k.state().text.slant_tan, 1.0, 1e-5);
  k.gfx_set_char_size(0, 0, -30);
  EXPECT_NEAR(k.state().text.slant_tan, -0.57735, 1e-5);

  // With the flag cleared, the same setters take radians.
  writable_state(k).angles_in_degrees = 0;
  k.gfx_set_char_size(0, 0, 0.5);
  EXPECT_DOUBLE_EQ(k.state().text.slant_tan, std::tan(0.5));
  k.gfx_set_text_direction(M_PI / 2);
  EXPECT_DOUBLE_EQ(k.state().text.text_direction, M_PI / 2);
  EXPECT_DOUBLE_EQ(k.state().text.text_dir_sin, 1.0);
}

TEST(TextState, DirectionAndRotationCombineForGlyphs) {
  Kernel k = text_kernel();
  k.gfx_set_text_direction(90);
  k.gfx_set_char_rotation(-90);
  // Characters advance upward, glyphs stand upright.
  EXPECT_NEAR(k.state().text.text_dir_cos, 0, 1e-5);
  EXPECT_NEAR(k.state().text.text_dir_sin, 1, 1e-9);
  EXPECT_NEAR(k.state().text.char_rot_cos, 0, 1e-5);
  EXPECT_NEAR(k.state().text.char_rot_sin, -1, 1e-9);
  // The glyph angle is the direction plus the rotation: 90 + (−90) = 0 here, and 30 + 60 = 90
  // below.
  EXPECT_NEAR(k.state().text.glyph_cos, 1, 1e-12);
  EXPECT_NEAR(k.state().text.glyph_sin, 0, 1e-12);
  EXPECT_NEAR(k.state().text.text_direction, 90 * kDegreesToRadians, 1e-15);

  // The other order, and a direction change keeps the rotation.
  Kernel j = text_kernel();
  j.gfx_set_char_rotation(30);
  j.gfx_set_text_direction(60);
  EXPECT_NEAR(j.state().text.glyph_cos, 0, 1e-5);
  EXPECT_NEAR(j.state().text.glyph_sin, 1, 1e-9);
  EXPECT_NEAR(j.state().text.text_dir_cos, 0.5, 1e-5);
}

TEST(TextState, SpacingOriginTransparentAndSizeMode) {
  Kernel k = text_kernel();
  // Spacing is given in hundredths, so 50 becomes 0.5.
  k.gfx_set_char_spacing(50, -100);
  EXPECT_DOUBLE_EQ(k.state().text.extra_char_space, 0.5);
  EXPECT_DOUBLE_EQ(k.state().text.extra_line_space, -1.0);

  // Negative origins take their absolute value, 0 becomes 1, and anything above 9 becomes 9,
  // INT_MIN included.
  const std::pair<int, int> origins[] = {{0, 1}, {-3, 3}, {12, 9}, {5, 5}, {-12, 9}, {INT_MIN, 9}, {INT_MAX, 9}};
  for (auto [n, expected] : origins) {
    k.gfx_set_text_origin(n);
    EXPECT_EQ(k.state().text.text_origin, expected) << n;
  }

  // Only exactly 1 turns transparency on.
  const std::pair<int, int> flags[] = {{1, 1}, {2, 0}, {1, 1}, {-1, 0}, {0, 0}};
  for (auto [flag, expected] : flags) {
    k.gfx_set_transparent(flag);
    EXPECT_EQ(k.state().text.transparent_data, expected) << flag;
  }

  k.gfx_set_size_mode(2);
  // An out-of-range mode is ignored, and the previous mode stays.
  k.gfx_set_size_mode(7);
  EXPECT_EQ(k.state().text.size_mode, 2);
}

}  // namespace
}  // namespace penscope
