#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gfx/gfx.h"
#include "gfx/test_screen.h"
#include "video/video.h"
#include "labels/labels.h"

namespace penscope::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Transform, PixelScalesAndCornersOn640x480) {
  TestScreen screen;
  Kernel& k = screen.kernel;
  EXPECT_DOUBLE_EQ(k.state().pixels_per_ndc_x, 2.9045454545454548);
  EXPECT_DOUBLE_EQ(k.state().pixels_per_ndc_y, 2.99375);
  EXPECT_DOUBLE_EQ(k.state().default_scale, 1.6);

  struct Case {
    double x, y;
    int16_t column, row;
  };
  // Default units: 1.6 normalised units each.
  const Case cases[] = {
      {0, 0, 0, 479},
      {100, 100, 465, 0},     // normalised (160, 160)
      {137.5, 0, 639, 479},   // normalised x 220: the last column
      {50, 50, 232, 239},     // 232.86 and 240.0 after + 0.5, truncated
  };
  for (const Case& c : cases) {
    int16_t column = -1, row = -1;
    EXPECT_EQ(k.gfx_world_to_pixel(c.x, c.y, column, row), 0) << c.x << "," << c.y;
    EXPECT_EQ(column, c.column) << c.x << "," << c.y;
    EXPECT_EQ(row, c.row) << c.x << "," << c.y;
  }
}

TEST(Transform, StartStateOfTheVgaMode) {
  PcPlatform pc;
  Kernel k(standard_font());
  gfx_init(k, pc, video_modes[9]);
  int16_t column, row;
  ASSERT_EQ(k.gfx_world_to_pixel(100, 100, column, row), 0);
  EXPECT_EQ(column, 465);
  EXPECT_EQ(row, 0);
  k.gfx_move(0, 0);
  k.gfx_draw(100, 0);
  int lit = 0;
  for (int x = 0; x < 640; ++x) lit += pc.surface().pixel(x, 479) == 1;
  EXPECT_EQ(lit, 466);
  EXPECT_EQ(pc.surface().pixel(465, 479), 1);
  EXPECT_EQ(pc.surface().pixel(465, 478), 0);
}

TEST(Transform, WorldToPixelOutOfRange) {
  TestScreen screen;
  Kernel& k = screen.kernel;
  struct Case {
    double x, y;
    int16_t result;
  };
  // 32767 pixels is 7050 default units along x (x 4.647 pixels each), 6840 along y.
  const Case cases[] = {
      {7000, 0, 0}, {7100, 0, -1}, {-7100, 0, -1}, {0, 6800, 0},
      {0, 6900, -1}, {0, -6900, -1}, {kNaN, 0, -1}, {0, INFINITY, -1},
  };
  for (const Case& c : cases) {
    int16_t column = 7, row = 7;
    EXPECT_EQ(k.gfx_world_to_pixel(c.x, c.y, column, row), c.result) << c.x << "," << c.y;
    if (c.result == -1) {
      EXPECT_EQ(column, 0);
      EXPECT_EQ(row, 0);
    }
  }
  // Far below the screen the row runs past 32767 and stays there instead of wrapping.
  int16_t column = 0, row = 0;
  EXPECT_EQ(k.gfx_world_to_pixel(0, -6830, column, row), 0);
  EXPECT_EQ(row, 32767);
}

TEST(Transform, PlotAreaDefaultScaleAndClamping) {
  struct Case {
    double x_min, x_max, y_min, y_max;
    Rect area;
    double default_scale;
  };
  const Case cases[] = {
      {0, 220, 0, 155.6, {0, 220, 0, 155.6}, 1.556},
      {0, 113.1, 0, 160, {0, 113.1, 0, 160}, 1.131},  // the width is the shorter side
      {10, 110, 20, 120, {10, 110, 20, 120}, 1.0},    // a square takes the height
      {-5, 300, 0, 200, {0, 220, 0, 160}, 1.6},
      {-50, -10, 170, 400, {0, 0, 160, 160}, 0.0},    // every value clamped to an edge
  };
  for (const Case& c : cases) {
    TestScreen screen;
    Kernel& k = screen.kernel;
    k.gfx_set_plot_area(c.x_min, c.x_max, c.y_min, c.y_max);
    const Rect& a = k.state().plot_area;
    EXPECT_EQ(a.x_min, c.area.x_min);
    EXPECT_EQ(a.x_max, c.area.x_max);
    EXPECT_EQ(a.y_min, c.area.y_min);
    EXPECT_EQ(a.y_max, c.area.y_max);
    EXPECT_DOUBLE_EQ(k.state().default_scale, c.default_scale) << c.x_max << "," << c.y_max;
    EXPECT_EQ(k.state().viewport.x_max, c.area.x_max);
    EXPECT_EQ(k.state().clip_rect.y_max, c.area.y_max);
  }
}

TEST(Transform, PlotAreaRescalesTheActiveScaleAndKeepsTheUnits) {
  TestScreen screen;
  Kernel& k = screen.kernel;
  k.gfx_set_window(0, 2200, 0, 1600);  // 0.1 normalised units per user unit
  k.gfx_set_clip(100, 900, 200, 1000);
  screen.turn_frame(0.5);
  k.gfx_set_plot_area(0, 110, 0, 40);
  EXPECT_EQ(k.state().user_units, 1);
  EXPECT_DOUBLE_EQ(k.state().scale_x, 0.05);
  EXPECT_DOUBLE_EQ(k.state().user_scale_x, 0.05);
  EXPECT_DOUBLE_EQ(k.state().scale_y, 0.025);
  EXPECT_DOUBLE_EQ(k.state().user_scale_y, 0.025);
  EXPECT_EQ(k.state().clip_enabled, 0);
  EXPECT_EQ(k.state().rotation_cos, 1);
  EXPECT_EQ(k.state().rotation_sin, 0);
  // The clip is no longer enabled, so user units left the active clip as it was.
  EXPECT_EQ(k.state().active_clip.x_min, 10);
  EXPECT_EQ(k.state().active_clip.x_max, 90);

  // In default units the active clip follows the new area.
  k.gfx_use_default_units();
  k.gfx_set_plot_area(20, 200, 10, 150);
  EXPECT_EQ(k.state().user_units, 0);
  EXPECT_EQ(k.state().active_clip.x_min, 20);
  EXPECT_EQ(k.state().active_clip.y_max, 150);
  EXPECT_DOUBLE_EQ(k.state().scale_x, 1.4);
  EXPECT_EQ(k.state().origin_x, 20);
  EXPECT_EQ(k.state().rotation_centre_x, 20);
  EXPECT_EQ(k.state().rotation_centre_y, 10);
}

// scale x W / old width, left to right: for these sides the regrouping
// scale x (W / old width) differs in the last bit, which can move a pixel.
TEST(Transform, PlotAreaRescaleKeepsTheWrittenOrder) {
  TestScreen screen;
  Kernel& k = screen.kernel;
  k.gfx_set_window(0, 2200, 0, 1600);  // 0.1 normalised units per user unit
  k.gfx_set_plot_area(0, 113.1, 0, 97.7);
  EXPECT_EQ(k.state().scale_x, 0.1 * 113.1 / 220);
  EXPECT_EQ(k.state().scale_y, 0.1 * 97.7 / 160);
  EXPECT_NE(k.state().scale_x, 0.1 * (113.1 / 220));
  EXPECT_NE(k.state().scale_y, 0.1 * (97.7 / 160));
}

// Plot area [20, 200] x [10, 150], window 0..1800 x 0..1400 (0.1 per unit), clip from
// user (100, 200) to (900, 1000), which is normalised [30, 110] x [30, 110].
TestScreen& clipped_window(TestScreen& screen) {
  Kernel& k = screen.kernel;
  k.gfx_set_plot_area(20, 200, 10, 150);
  k.gfx_set_window(0, 1800, 0, 1400);
  k.gfx_set_clip(100, 900, 200, 1000);
  return screen;
}

TEST(Transform, WhereCodesOnTheEdges) {
  TestScreen screen;
  Kernel& k = clipped_window(screen).kernel;
  EXPECT_EQ(k.state().clip_rect.x_min, 30);
  EXPECT_EQ(k.state().clip_rect.x_max, 110);
  EXPECT_EQ(k.state().clip_rect.y_min, 30);
  EXPECT_EQ(k.state().clip_rect.y_max, 110);
  EXPECT_EQ(k.state().clip_enabled, 1);

  struct Case {
    double x, y;
    int16_t code;
  };
  const Case cases[] = {
      {100, 200, 2},    // clip corner
      {900, 1000, 2},   // opposite clip corner
      {500, 600, 2},
      {99, 500, 1},     // just left of the clip
      {500, 1001, 1},   // just above it
      {0, 0, 1},        // plot-area corner, outside the clip
      {1800, 1400, 1},  // opposite plot-area corner
      {-1, 500, 0},
      {500, 1401, 0},
  };
  for (const Case& c : cases) {
    k.gfx_move(c.x, c.y);
    double x = 0, y = 0;
    EXPECT_EQ(k.gfx_where(x, y), c.code) << c.x << "," << c.y;
    EXPECT_NEAR(x, c.x, 1e-9);
    EXPECT_NEAR(y, c.y, 1e-9);
  }

  // The clip rectangle counts even while clipping is not enabled.
  k.gfx_set_plot_area(20, 200, 10, 150);
  writable_state(k).clip_rect = {30, 110, 30, 110};
  k.gfx_move(0, 0);
  double x, y;
  EXPECT_EQ(k.gfx_where(x, y), 1);
}

TEST(Transform, SwitchingUnitsKeepsThePoint) {
  TestScreen screen;
  Kernel& k = clipped_window(screen).kernel;
  double x, y;
  k.gfx_move(100, 200);  // normalised (30, 30)
  k.gfx_use_default_units();
  EXPECT_EQ(k.gfx_where(x, y), 2);
  EXPECT_DOUBLE_EQ(x, 10 / 1.4);
  EXPECT_DOUBLE_EQ(y, 20 / 1.4);
  EXPECT_EQ(k.state().active_clip.x_min, 20);  // default units clip to the plot area
  k.gfx_use_user_units();
  EXPECT_EQ(k.gfx_where(x, y), 2);
  EXPECT_DOUBLE_EQ(x, 100);
  EXPECT_DOUBLE_EQ(y, 200);
  EXPECT_EQ(k.state().active_clip.x_min, 30);  // and the enabled clip comes back

  k.gfx_use_default_units();
  k.gfx_move(10, 10);  // normalised (34, 24)
  EXPECT_EQ(k.state().current_x, 34);
  EXPECT_EQ(k.state().reference_y, 24);
  k.gfx_use_user_units();
  k.gfx_where(x, y);
  EXPECT_DOUBLE_EQ(x, 140);
  EXPECT_DOUBLE_EQ(y, 140);
}

TEST(Transform, ClipIsClampedButNotReordered) {
  TestScreen screen;
  Kernel& k = clipped_window(screen).kernel;
  k.gfx_set_clip(900, -5000, 1000, 99999);
  EXPECT_EQ(k.state().active_clip.x_min, 110);
  EXPECT_EQ(k.state().active_clip.x_max, 20);
  EXPECT_EQ(k.state().active_clip.y_min, 110);
  EXPECT_EQ(k.state().active_clip.y_max, 150);
}

TEST(Transform, MirroredWindow) {
  TestScreen screen;
  Kernel& k = screen.kernel;
  k.gfx_set_window(0, 10, 0, -10);
  EXPECT_EQ(k.state().scale_y, -16);
  struct Case {
    double x, y;
    int16_t column, row;
  };
  const Case cases[] = {{0, 0, 0, 479}, {0, -10, 0, 0}, {10, -10, 639, 0}, {5, -5, 320, 239}};
  for (const Case& c : cases) {
    int16_t column, row;
    ASSERT_EQ(k.gfx_world_to_pixel(c.x, c.y, column, row), 0);
    EXPECT_EQ(column, c.column) << c.x << "," << c.y;
    EXPECT_EQ(row, c.row) << c.x << "," << c.y;
  }
}

TEST(Transform, RotationStaysInThePipeline) {
  TestScreen screen(220, 160);
  screen.identity_window();
  Kernel& k = screen.kernel;
  screen.turn_frame(M_PI / 2);  // a quarter turn about the viewport's corner (0, 0)
  int16_t column, row;
  ASSERT_EQ(k.gfx_world_to_pixel(10, 0, column, row), 0);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 150);
  k.gfx_set_window(0, 220, 0, 160);  // a window change turns it back
  ASSERT_EQ(k.gfx_world_to_pixel(10, 0, column, row), 0);
  EXPECT_EQ(column, 10);
  EXPECT_EQ(row, 160);
}

TEST(Transform, TurnedWindowsLieOnTheViewport) {
  // The 220 x 160 viewport; a window 160 wide and 220 high after odd quarter turns.
  struct Case {
    int turns;
    double x, y;      // world
    int column, row;  // row 0 at the top
  };
  const Case cases[] = {
      {1, 0, 0, 220, 160},    {1, 160, 0, 220, 0},   {1, 0, 220, 0, 160},  {1, 40, 30, 190, 120},
      {2, 0, 0, 220, 0},      {2, 220, 160, 0, 160}, {2, 20, 10, 200, 10},
      {3, 0, 0, 0, 0},        {3, 160, 0, 0, 160},   {3, 40, 30, 30, 40},
  };
  for (const Case& c : cases) {
    TestScreen screen(220, 160);
    Kernel& k = screen.kernel;
    if (c.turns % 2)
      k.gfx_set_window_turned(0, 160, 0, 220, c.turns);
    else
      k.gfx_set_window_turned(0, 220, 0, 160, c.turns);
    EXPECT_EQ(k.state().frame_turn, c.turns);
    int16_t column, row;
    ASSERT_EQ(k.gfx_world_to_pixel(c.x, c.y, column, row), 0);
    EXPECT_EQ(column, c.column) << c.turns << ": " << c.x << "," << c.y;
    EXPECT_EQ(row, c.row) << c.turns << ": " << c.x << "," << c.y;
  }
}

TEST(Transform, TurnedClipRectangles) {
  TestScreen screen(220, 160);
  Kernel& k = screen.kernel;
  k.gfx_set_window_turned(0, 160, 0, 220, 1);
  k.gfx_set_clip(10, 20, 30, 40);  // x runs up the screen, y leftward from its right edge
  EXPECT_EQ(k.state().active_clip.x_min, 180);
  EXPECT_EQ(k.state().active_clip.x_max, 190);
  EXPECT_EQ(k.state().active_clip.y_min, 10);
  EXPECT_EQ(k.state().active_clip.y_max, 20);
  k.gfx_set_clip(20, 10, 30, 40);  // inverted it stays inverted
  EXPECT_GT(k.state().active_clip.y_min, k.state().active_clip.y_max);
  k.gfx_set_window_turned(0, 220, 0, 160, 2);
  k.gfx_set_clip(10, 20, 30, 40);
  EXPECT_EQ(k.state().active_clip.x_min, 200);
  EXPECT_EQ(k.state().active_clip.y_max, 130);
  k.gfx_set_window(0, 220, 0, 160);  // an unturned window
  EXPECT_EQ(k.state().frame_turn, 0);
}

TEST(Transform, MoveAndPenUpLiftTheKernelPen) {
  TestScreen screen;
  Kernel& k = screen.kernel;
  k.gfx_draw(10, 10);
  EXPECT_EQ(k.state().kernel_pen_down, 1);
  k.gfx_pen_up();
  EXPECT_EQ(k.state().kernel_pen_down, 0);
  k.gfx_draw(20, 10);
  k.gfx_move(30, 30);
  EXPECT_EQ(k.state().kernel_pen_down, 0);
  EXPECT_DOUBLE_EQ(k.state().reference_x, 48);
  EXPECT_DOUBLE_EQ(k.state().current_y, 48);
}

}  // namespace
}  // namespace penscope::testing
