#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/test_screen.h"

namespace penscope::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Line {
  double x1, y1, x2, y2;
};

// A 220 x 160 device: one pixel per normalised unit, so the clipped ends are whole pixels.
// The clip rectangle is [50, 150] x [40, 120].
TestScreen& clip_screen(TestScreen& screen) {
  writable_state(screen.kernel).active_clip = {50, 150, 40, 120};
  screen.kernel.gfx_set_pen_down(true);
  return screen;
}

Pixels draw_clipped(int style, const Line& line) {
  TestScreen screen(220, 160);
  clip_screen(screen).kernel.gfx_set_line_style(style, 0);
  screen.kernel.gfx_line_ndc(line.x1, line.y1, line.x2, line.y2);
  return screen.lit();
}

struct ClipCase {
  const char* name;
  Line line;
  Pixels expected;
};

TEST(Clipping, EveryEdgeAndCorner) {
  const ClipCase cases[] = {
      {"inside", {60, 50, 100, 50}, segment(60, 50, 100, 50)},
      {"from the left", {10, 60, 100, 60}, segment(50, 60, 100, 60)},
      {"to the right", {100, 60, 200, 60}, segment(100, 60, 150, 60)},
      {"from below", {70, 0, 70, 100}, segment(70, 40, 70, 100)},
      {"to above", {70, 100, 70, 160}, segment(70, 100, 70, 120)},
      {"across both x edges", {0, 80, 220, 80}, segment(50, 80, 150, 80)},
      {"across both y edges downward", {90, 160, 90, 0}, segment(90, 120, 90, 40)},
      {"right to left", {200, 100, 0, 100}, segment(150, 100, 50, 100)},
      {"through the lower-left corner", {0, -10, 100, 90}, segment(50, 40, 100, 90)},
      {"through the upper-right corner", {120, 90, 200, 170}, segment(120, 90, 150, 120)},
      // Moved to x_min first, still below, then onto y_min.
      {"corner region entering below", {30, 0, 130, 100}, segment(70, 40, 130, 100)},
      {"corner region to corner region", {40, 130, 160, 10}, segment(50, 120, 130, 40)},
      {"along the bottom edge", {50, 40, 150, 40}, segment(50, 40, 150, 40)},
      {"along the right edge", {150, 0, 150, 160}, segment(150, 40, 150, 120)},
      {"single point inside", {100, 100, 100, 100}, {{100, 100}}},
      {"both ends left", {0, 50, 40, 100}, {}},
      {"both ends above", {60, 130, 140, 150}, {}},
      {"both ends below and right", {160, 30, 200, 0}, {}},
      {"passing outside a corner", {0, 100, 60, 160}, {}},
      {"single point outside", {10, 10, 10, 10}, {}},
  };
  for (const ClipCase& c : cases) EXPECT_EQ(draw_clipped(1, c.line), c.expected) << c.name;
}

// The crossing is computed as y + (x_min - x) / dx * dy, left to right. For this line it lands
// a hair below y = 80 (79.999999999999986), so the clipped end sits on pixel row 239; the
// regrouping y + (x_min - x) * dy / dx gives 80.0 and row 240.
TEST(Clipping, CrossingKeepsTheWrittenOrder) {
  TestScreen screen;  // 640 x 480
  Kernel& k = screen.kernel;
  writable_state(k).active_clip = {50, 150, 0, 160};
  k.gfx_set_pen_down(true);
  k.gfx_line_ndc(19.7, 8, 60.1, 104);  // pixels (145, 239) to (175, 311) after clipping
  const Pixels lit = screen.lit();
  EXPECT_TRUE(lit.count({145, 239}));
  EXPECT_EQ(lit.size(), 73u);
}

TEST(Clipping, ReversedClipDrawsNothing) {
  TestScreen screen(220, 160);
  writable_state(clip_screen(screen).kernel).active_clip = {150, 50, 40, 120};
  screen.kernel.gfx_line_ndc(0, 80, 220, 80);
  screen.kernel.gfx_line_ndc(100, 0, 100, 160);
  EXPECT_EQ(screen.lit(), Pixels{});
}

TEST(Clipping, DrawThroughTheWindowClipsAndStillMoves) {
  TestScreen screen(220, 160);
  screen.identity_window();
  Kernel& k = screen.kernel;
  k.gfx_set_clip(50, 150, 40, 120);
  k.gfx_move(0, 80);
  k.gfx_draw(220, 80);
  k.gfx_draw(220, 200);  // clipped away entirely
  EXPECT_EQ(screen.lit(), segment(50, 80, 150, 80));
  double x, y;
  EXPECT_EQ(k.gfx_where(x, y), 0);
  EXPECT_EQ(x, 220);
  EXPECT_EQ(y, 200);
}

TEST(LineStyle2, OnlyTheEndOfTheClippedLine) {
  const ClipCase cases[] = {
      {"inside", {60, 50, 100, 50}, {{100, 50}}},
      {"leaving the clip", {100, 60, 200, 60}, {{150, 60}}},
      {"entering the clip", {10, 60, 100, 60}, {{100, 60}}},
      {"leaving through a corner", {120, 90, 200, 170}, {{150, 120}}},
      {"clipped away", {0, 50, 40, 100}, {}},
  };
  for (const ClipCase& c : cases) EXPECT_EQ(draw_clipped(2, c.line), c.expected) << c.name;
}

// On 640 x 480 with the plot area filling the screen the styles come to these whole-pixel
// dash and gap lengths (x; y where different):
//   3: 3, 20 (21)          4: 4, 13               5: 13, 9 (10)
//   6: 13 (14), 9 (10), 6 (7), 9 (10)             7: 11, 9, 5, 9
//   8: 4, 9 (10), 4, 9 (10), 12, 9 (10)           9, 10: 23, 0
// Both test lines run 0..100 pixels along their axis: horizontal at row-from-bottom 120,
// vertical at column 145.
constexpr Line kHorizontal = {0, 40, 34.5, 40};
constexpr Line kVertical = {50, 0, 50, 33.5};

struct Span {
  int from, to;  // along the line's axis, both drawn
};

Pixels horizontal_spans(const std::vector<Span>& spans, int y = 120) {
  Pixels out;
  for (const Span& s : spans) out += segment(s.from, y, s.to, y);
  return out;
}

Pixels vertical_spans(const std::vector<Span>& spans, int x = 145) {
  Pixels out;
  for (const Span& s : spans) out += segment(x, s.from, x, s.to);
  return out;
}

Pixels draw_styled(int style, const Line& line) {
  TestScreen screen;
  Kernel& k = screen.kernel;
  k.gfx_set_line_style(style, 0);
  k.gfx_set_pen_down(true);
  k.gfx_line_ndc(line.x1, line.y1, line.x2, line.y2);
  return screen.lit();
}

TEST(DashStyles, HorizontalAndVerticalAgainstCountedPixels) {
  struct Case {
    int style;
    std::vector<Span> horizontal, vertical;
    size_t horizontal_count, vertical_count;
  };
  const Case cases[] = {
      {3, {{0, 3}, {23, 26}, {46, 49}, {69, 72}, {92, 95}},
       {{0, 3}, {24, 27}, {48, 51}, {72, 75}, {96, 99}}, 20, 20},
      {4, {{0, 4}, {17, 21}, {34, 38}, {51, 55}, {68, 72}, {85, 89}},
       {{0, 4}, {17, 21}, {34, 38}, {51, 55}, {68, 72}, {85, 89}}, 30, 30},
      // The last dash stops at the end of the line.
      {5, {{0, 13}, {22, 35}, {44, 57}, {66, 79}, {88, 100}},
       {{0, 13}, {23, 36}, {46, 59}, {69, 82}, {92, 100}}, 69, 65},
      {6, {{0, 13}, {22, 28}, {37, 50}, {59, 65}, {74, 87}, {96, 100}},
       {{0, 14}, {24, 31}, {41, 55}, {65, 72}, {82, 96}}, 61, 61},
      {7, {{0, 11}, {20, 25}, {34, 45}, {54, 59}, {68, 79}, {88, 93}},
       {{0, 11}, {20, 25}, {34, 45}, {54, 59}, {68, 79}, {88, 93}}, 54, 54},
      {8, {{0, 4}, {13, 17}, {26, 38}, {47, 51}, {60, 64}, {73, 85}, {94, 98}},
       {{0, 4}, {14, 18}, {28, 40}, {50, 54}, {64, 68}, {78, 90}, {100, 100}}, 51, 47},
  };
  for (const Case& c : cases) {
    const Pixels h = draw_styled(c.style, kHorizontal);
    EXPECT_EQ(h, horizontal_spans(c.horizontal)) << "style " << c.style;
    EXPECT_EQ(h.size(), c.horizontal_count) << "style " << c.style;
    const Pixels v = draw_styled(c.style, kVertical);
    EXPECT_EQ(v, vertical_spans(c.vertical)) << "style " << c.style;
    EXPECT_EQ(v.size(), c.vertical_count) << "style " << c.style;
  }
}

TEST(DashStyles, BackwardLinesStartTheirPatternAtTheirFirstPoint) {
  EXPECT_EQ(draw_styled(5, {34.5, 40, 0, 40}),
            horizontal_spans({{87, 100}, {65, 78}, {43, 56}, {21, 34}, {0, 12}}));
  EXPECT_EQ(draw_styled(5, {50, 33.5, 50, 0}),
            vertical_spans({{87, 100}, {64, 77}, {41, 54}, {18, 31}, {0, 8}}));
}

TEST(DashStyles, SlopedDashesFollowTheLine) {
  // Pixels (0, 0) to (100, 50), style 5: dashes over columns 0..13, 22..35, 44..57, 66..79
  // and 88..100, each starting on the line (y = x / 2, truncated).
  const Pixels lit = draw_styled(5, {0, 0, 34.5, 16.6});
  std::set<int> columns;
  for (const auto& [x, y] : lit) {
    columns.insert(x);
    EXPECT_LE(std::abs(2 * y - x), 2) << x << "," << y;
  }
  EXPECT_EQ(lit.size(), 69u);  // one pixel per column
  std::set<int> expected;
  for (const Span& s : std::vector<Span>{{0, 13}, {22, 35}, {44, 57}, {66, 79}, {88, 100}})
    for (int x = s.from; x <= s.to; ++x) expected.insert(x);
  EXPECT_EQ(columns, expected);
  EXPECT_TRUE(lit.count({22, 11}));
  EXPECT_TRUE(lit.count({88, 44}));
}

TEST(DashStyles, DashesStartOnTheLineInEveryDirection) {
  // Each dash runs between points of the major axis the pattern's lengths apart, its minor
  // coordinate b1 + (a - a1) * db / da truncated: in all eight directions, at slopes whose
  // quotients leave remainders, and on the diagonals.
  const int steps[][2] = {{47, 19}, {19, 37}, {-47, 19}, {47, -19}, {-19, -37},
                          {-47, -19}, {19, -37}, {-19, 37}, {37, 37}, {-37, 36}};
  for (const auto& step : steps) {
    TestScreen screen(220, 160);
    Kernel& k = clip_screen(screen).kernel;
    k.gfx_set_line_style(8, 0);
    const int x1 = 100, y1 = 80, x2 = x1 + step[0], y2 = y1 + step[1];
    k.gfx_line_ndc(x1, y1, x2, y2);

    const bool x_major = std::abs(step[1]) < std::abs(step[0]);
    const int16_t* dash = x_major ? k.state().dash_x : k.state().dash_y;
    const int a1 = x_major ? x1 : y1, b1 = x_major ? y1 : x1, a2 = x_major ? x2 : y2, b2 = x_major ? y2 : x2;
    const int way = a2 > a1 ? 1 : -1;
    auto minor = [&](int a) { return b1 + (a - a1) * (b2 - b1) / (a2 - a1); };
    // The dashes one by one, as solid lines.
    TestScreen dashes(220, 160);
    Kernel& solid = clip_screen(dashes).kernel;
    auto add = [&](int from, int to, int to_b) {
      if (x_major)
        solid.gfx_line_ndc(from, minor(from), to, to_b);
      else
        solid.gfx_line_ndc(minor(from), from, to_b, to);
    };
    for (int a = a1, i = 0; (a2 - a) * way >= 0;) {
      const int end = a + way * dash[i];
      if ((end - a2) * way >= 0) {
        add(a, a2, b2);
        break;
      }
      add(a, end, minor(end));
      i = (i + 1) % k.state().dash_count;
      a = end + way * dash[i];
      i = (i + 1) % k.state().dash_count;
    }
    EXPECT_EQ(screen.lit(), dashes.lit()) << step[0] << ", " << step[1];
  }
}

// Styles 9 and 10 run continuous with a tick every 23 pixels; the ticks reach 2 (style 9)
// or 5 (style 10) pixels either side.
Pixels with_ticks(Pixels line, const std::vector<int>& at, int h, bool horizontal_line) {
  for (int a : at)
    line += horizontal_line ? segment(a, 120 - h, a, 120 + h) : segment(145 - h, a, 145 + h, a);
  return line;
}

TEST(DashStyles, TicksOfStyles9And10) {
  EXPECT_EQ(draw_styled(9, kHorizontal),
            with_ticks(segment(0, 120, 100, 120), {23, 46, 69, 92}, 2, true));
  EXPECT_EQ(draw_styled(10, kHorizontal),
            with_ticks(segment(0, 120, 100, 120), {23, 46, 69, 92}, 5, true));
  EXPECT_EQ(draw_styled(9, kVertical),
            with_ticks(segment(145, 0, 145, 100), {23, 46, 69, 92}, 2, false));
  EXPECT_EQ(draw_styled(10, kVertical),
            with_ticks(segment(145, 0, 145, 100), {23, 46, 69, 92}, 5, false));
}

TEST(DashStyles, FinalTickOnlyWhenADashEndsAtTheEnd) {
  // 0..92: the fourth dash ends on the last pixel.
  EXPECT_EQ(draw_styled(9, {0, 40, 31.6, 40}),
            with_ticks(segment(0, 120, 92, 120), {23, 46, 69, 92}, 2, true));
  EXPECT_EQ(draw_styled(9, {0, 40, 31.3, 40}),
            with_ticks(segment(0, 120, 91, 120), {23, 46, 69}, 2, true));
  EXPECT_EQ(draw_styled(10, {50, 0, 50, 30.6}),
            with_ticks(segment(145, 0, 145, 92), {23, 46, 69, 92}, 5, false));
  EXPECT_EQ(draw_styled(10, {50, 0, 50, 30.3}),
            with_ticks(segment(145, 0, 145, 91), {23, 46, 69}, 5, false));
}

TEST(DashStyles, LinesShorterThanTheFirstDashAreSolid) {
  TestScreen screen;
  Kernel& k = screen.kernel;
  k.gfx_set_line_style(5, 0);  // first dash 13 pixels
  k.gfx_set_pen_down(true);
  k.gfx_line_ndc(0, 40, 3.6, 40);    // pixels 0..10
  k.gfx_line_ndc(3.6, 40, 7.2, 40);  // 10..21: the pattern restarts with a dash
  EXPECT_EQ(screen.lit(), segment(0, 120, 21, 120));
}

TEST(DashStyles, PatternsThatDoNotAdvance) {
  struct Case {
    const char* name;
    int style;
    double default_scale;
    Pixels horizontal, vertical;
  };
  Pixels dots;  // dash 0, gap 5: one pixel every 5 columns
  for (int x = 0; x <= 100; x += 5) dots.insert({x, 120});
  const Case cases[] = {
      // Every length truncates to 0 pixels: drawn solid rather than walking for ever.
      {"all lengths 0", 8, 0.01, segment(0, 120, 100, 120), segment(145, 0, 145, 100)},
      {"all lengths 0, ticked style", 9, 0.01, segment(0, 120, 100, 120),
       segment(145, 0, 145, 100)},
      // A reversed plot area makes the lengths negative: the walk would run backwards.
      {"negative lengths", 5, -1.6, segment(0, 120, 100, 120), segment(145, 0, 145, 100)},
  };
  for (const Case& c : cases) {
    for (const bool horizontal : {true, false}) {
      TestScreen screen;
      Kernel& k = screen.kernel;
      writable_state(k).default_scale = c.default_scale;
      k.gfx_set_line_style(c.style, 0);
      k.gfx_set_pen_down(true);
      const Line& l = horizontal ? kHorizontal : kVertical;
      k.gfx_line_ndc(l.x1, l.y1, l.x2, l.y2);
      EXPECT_EQ(screen.lit(), horizontal ? c.horizontal : c.vertical) << c.name;
    }
  }

  // A zero dash with a real gap still advances: single pixels.
  TestScreen screen;
  Kernel& k = screen.kernel;
  writable_state(k).default_scale = 0.4;
  k.gfx_set_line_style(3, 0);
  ASSERT_EQ(k.state().dash_x[0], 0);
  ASSERT_EQ(k.state().dash_x[1], 5);
  k.gfx_set_pen_down(true);
  k.gfx_line_ndc(kHorizontal.x1, kHorizontal.y1, kHorizontal.x2, kHorizontal.y2);
  EXPECT_EQ(screen.lit(), dots);
}

TEST(Robustness, NonFiniteEndsDrawNothing) {
  const Line lines[] = {
      {kNaN, 40, 30, 40}, {0, 40, 30, kNaN}, {0, 40, kInf, 40},
      {-kInf, 80, kInf, 80}, {kNaN, kNaN, kNaN, kNaN},
  };
  for (int style : {1, 2, 5, 9})
    for (const Line& l : lines)
      EXPECT_EQ(draw_styled(style, l), Pixels{}) << style << ": " << l.x1 << "," << l.y1 << " " << l.x2;

  // Through the world calls: a NaN point draws nothing, and neither does the line leaving
  // it; a move brings the pen back.
  TestScreen screen;
  Kernel& k = screen.kernel;
  k.gfx_move(0, 0);
  k.gfx_draw(kNaN, 10);
  k.gfx_draw(10, 10);
  EXPECT_EQ(screen.lit(), Pixels{});
  k.gfx_move(0, 25);  // normalised (0, 40): row-from-bottom 120
  k.gfx_draw(21.5625, 25);
  EXPECT_EQ(screen.lit(), segment(0, 120, 100, 120));
}

TEST(Robustness, HugeFiniteEndsClipToTheScreen) {
  TestScreen screen;
  screen.kernel.gfx_set_pen_down(true);
  screen.kernel.gfx_line_ndc(-1e308, 40, 1e308, 40);
  EXPECT_EQ(screen.lit(), segment(0, 120, 639, 120));
}

TEST(Rotation, LinesAreTurnedAboutTheCentre) {
  TestScreen screen(220, 160);
  screen.identity_window();
  Kernel& k = screen.kernel;
  screen.turn_frame(M_PI / 2);  // a quarter turn about (0, 0)
  k.gfx_move(10, 0);
  k.gfx_draw(20, 0);
  EXPECT_EQ(screen.lit(), segment(0, 10, 0, 20));
}

TEST(Colour, SetColourClamps) {
  struct Case {
    int max_colour, colour, expected;
  };
  const Case cases[] = {
      {15, 3, 3},     {15, 15, 15},   {15, 20, 15},       {15, INT_MAX, 15}, {15, 0, 0},
      {15, -3, -3},   {15, -20, -15}, {15, INT_MIN, -15}, {1, 2, 1},         {1, -2, -1},
      {3, 3, 3},
  };
  for (const Case& c : cases) {
    TestScreen screen(639, 479, c.max_colour);
    screen.kernel.gfx_set_color(c.colour);
    EXPECT_EQ(screen.kernel.state().colour, c.expected) << c.max_colour << " " << c.colour;
  }
}

TEST(Colour, PixelValuesErasingAndNothing) {
  TestScreen screen(220, 160);
  screen.identity_window();
  Kernel& k = screen.kernel;
  const Surface& s = screen.surface;

  k.gfx_set_color(20);  // clamped to 15
  k.gfx_move(10, 10);
  k.gfx_draw(30, 10);
  EXPECT_EQ(s.pixel(10, 150), 15);
  EXPECT_EQ(s.pixel(30, 150), 15);
  EXPECT_EQ(screen.lit(), segment(10, 10, 30, 10));

  k.gfx_set_color(-3);  // erases
  k.gfx_move(20, 10);
  k.gfx_draw(40, 10);
  EXPECT_EQ(screen.lit(), segment(10, 10, 19, 10));

  k.gfx_set_color(0);  // draws nothing, but the point still moves
  k.gfx_move(10, 50);
  k.gfx_draw(50, 50);
  EXPECT_EQ(screen.lit(), segment(10, 10, 19, 10));
  double x, y;
  k.gfx_where(x, y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 50);

  k.gfx_set_color(5);  // and nothing with the kernel pen up
  k.gfx_set_pen_down(false);
  k.gfx_line_ndc(10, 60, 50, 60);
  EXPECT_EQ(screen.lit(), segment(10, 10, 19, 10));
}

TEST(Relative, ReferencePointStaysForRelativeOperations) {
  TestScreen screen(220, 160);
  screen.identity_window();
  Kernel& k = screen.kernel;
  k.gfx_move(100, 100);     // P
  k.gfx_move_rel(10, 0);    // P + a
  k.gfx_draw_rel(10, 10);   // to P + b
  k.gfx_draw_rel(0, 10);    // to P + c
  Pixels expected = segment(110, 100, 110, 110);
  expected += segment(110, 110, 100, 110);
  EXPECT_EQ(screen.lit(), expected);
  EXPECT_EQ(k.state().current_x, 100);
  EXPECT_EQ(k.state().current_y, 110);
  EXPECT_EQ(k.state().reference_x, 100);
  EXPECT_EQ(k.state().reference_y, 100);
}

TEST(Relative, MoveRelAgainstMoveBy) {
  struct Case {
    const char* name;
    Rect window;  // x_min, x_max, y_min, y_max
    bool by;
    double x, y;  // where two moves of (10, 0) from (p, p) end, world units
  };
  const Case cases[] = {
      {"move_rel", {0, 220, 0, 160}, false, 60, 50},
      {"move_by", {0, 220, 0, 160}, true, 70, 50},
      // A displacement does not depend on where the window starts.
      {"move_by, offset window", {1000, 1220, 500, 660}, true, 1070, 550},
      // Half the scale along x: twice the world units per normalised unit.
      {"move_by, wide window", {0, 440, 0, 160}, true, 70, 50},
  };
  for (const Case& c : cases) {
    TestScreen screen(220, 160);
    Kernel& k = screen.kernel;
    k.gfx_set_window(c.window.x_min, c.window.x_max, c.window.y_min, c.window.y_max);
    k.gfx_move(c.x - (c.by ? 20 : 10), c.y);
    for (int n = 0; n < 2; ++n) c.by ? k.gfx_move_by(10, 0) : k.gfx_move_rel(10, 0);
    double x, y;
    k.gfx_where(x, y);
    EXPECT_DOUBLE_EQ(x, c.x) << c.name;
    EXPECT_DOUBLE_EQ(y, c.y) << c.name;
    EXPECT_EQ(k.state().kernel_pen_down, 0) << c.name;
  }
}

// A path draws exactly what its strokes draw one by one, wherever its points lie: inside
// the clip rectangle (the short way), across its edges, off the surface, non-finite, dashed.
TEST(Paths, DrawWhatTheirStrokesDrawOneByOne) {
  struct PathCase {
    const char* name;
    std::vector<PathPoint> points;
    int style = 1;
    Rect clip = {50, 150, 40, 120};
  };
  std::vector<PathPoint> long_zigzag;
  for (int i = 0; i < 150; ++i) long_zigzag.push_back({60 + 0.57 * i, i % 2 ? 50.3 : 110.8, i % 7 != 3});
  const PathCase cases[] = {
      {"inside, with a move", {{60, 50, false}, {70.4, 90.6, true}, {90, 95, true}, {100, 60, false}, {120, 61, true}}},
      {"on the edges", {{50, 40, false}, {150, 120, true}, {150, 40, true}, {50, 120, true}}},
      {"across an edge", {{60, 50, false}, {140, 100, true}, {180, 110, true}, {100, 70, true}}},
      {"out and in again",
       {{60, 50, false}, {70, 60, true}, {200, 60, true}, {210, 70, true}, {90, 80, true}, {100, 90, true},
        {160, 95, false}, {110, 100, true}, {120, 101, true}, {30, 20, false}, {40, 30, false}, {60, 45, true}}},
      {"a NaN point", {{60, 50, false}, {std::nan(""), 70, true}, {100, 70, true}, {110, 80, true}}},
      {"dashed", {{60, 50, false}, {140, 100, true}, {100, 110, true}}, 3},
      {"end points only", {{60, 50, false}, {140, 100, true}, {100, 110, true}}, 2},
      {"a clip reaching off the surface", {{-5, 10, false}, {100, 170, true}, {230, 5, true}}, 1, {-10, 240, -10, 180}},
      {"longer than one chunk", long_zigzag},
  };
  for (const PathCase& c : cases) {
    TestScreen by_path(220, 160), by_line(220, 160);
    for (TestScreen* screen : {&by_path, &by_line}) {
      screen->kernel.gfx_set_line_style(c.style, 0);
      writable_state(screen->kernel).active_clip = c.clip;
      screen->kernel.gfx_set_pen_down(true);
      screen->kernel.gfx_set_color(3);
    }
    by_path.kernel.gfx_path_ndc(c.points.data(), static_cast<int>(c.points.size()));
    for (size_t i = 1; i < c.points.size(); ++i)
      if (c.points[i].stroke)
        by_line.kernel.gfx_line_ndc(c.points[i - 1].x, c.points[i - 1].y, c.points[i].x, c.points[i].y);
    EXPECT_FALSE(by_line.lit().empty()) << c.name;
    EXPECT_EQ(by_path.lit(), by_line.lit()) << c.name;
    EXPECT_EQ(by_path.kernel.drew(), by_line.kernel.drew()) << c.name;
  }
}

// A run of relative draws made one at a time (an arc's chords) draws what gfx_draw_rel draws
// for each, and ends on the same point.
TEST(Paths, RelativeDrawsInTurnDrawWhatEachDraws) {
  struct RunCase {
    const char* name;
    double start_x, start_y;
    std::vector<Line> steps;  // x1, y1: the displacement; x2, y2 unused
    int style = 1;
    int colour = 3;
    double turn = 0;
    Rect clip = {50, 150, 40, 120};
  };
  std::vector<Line> circle, wide_circle, fine_circle;
  for (int i = 1; i <= 72; ++i) {
    const double a = i * M_PI / 36;
    circle.push_back({30 * std::cos(a), 30 * std::sin(a), 0, 0});
    wide_circle.push_back({70 * std::cos(a), 70 * std::sin(a), 0, 0});
  }
  for (int i = 1; i <= 600; ++i) fine_circle.push_back({40 * std::cos(i * M_PI / 300), 40 * std::sin(i * M_PI / 300), 0, 0});
  const RunCase cases[] = {
      {"a circle inside", 100, 80, circle},
      {"a circle across the edges", 100, 80, wide_circle},
      {"starting outside", 30, 80, {{10, 0, 0, 0}, {40, 5, 0, 0}, {60, 20, 0, 0}, {200, 20, 0, 0}, {70, 30, 0, 0}}},
      {"short, medium and long strokes", 60, 50, {{3, 2, 0, 0}, {14, -9, 0, 0}, {80, 50, 0, 0}, {81, 51, 0, 0}}},
      {"a NaN step", 60, 50, {{10, 10, 0, 0}, {kNaN, 3, 0, 0}, {20, 30, 0, 0}, {25, 31, 0, 0}}},
      {"dashed", 100, 80, circle, 3},
      {"turned", 100, 80, wide_circle, 1, 3, 0.3},
      {"in colour 0", 100, 80, circle, 1, 0},
      {"a clip reaching off the surface", 100, 80, wide_circle, 1, 3, 0, {-10, 240, -10, 180}},
      {"more steps than are walked at once", 100, 80, fine_circle},
  };
  for (const RunCase& c : cases) {
    TestScreen in_turn(220, 160), one_by_one(220, 160);
    for (TestScreen* screen : {&in_turn, &one_by_one}) {
      screen->identity_window();
      Kernel& k = screen->kernel;
      k.gfx_set_line_style(c.style, 0);
      screen->turn_frame(c.turn);
      writable_state(k).active_clip = c.clip;
      k.gfx_set_color(c.colour);
      k.gfx_move(c.start_x, c.start_y);
    }
    size_t next = 0;
    in_turn.kernel.gfx_draw_rel_each(static_cast<int>(c.steps.size()), [&](double& dx, double& dy) {
      dx = c.steps[next].x1;
      dy = c.steps[next].y1;
      ++next;
    });
    for (const Line& step : c.steps) one_by_one.kernel.gfx_draw_rel(step.x1, step.y1);
    if (c.colour != 0) {
      EXPECT_FALSE(one_by_one.lit().empty()) << c.name;
    }
    EXPECT_EQ(in_turn.lit(), one_by_one.lit()) << c.name;
    EXPECT_EQ(in_turn.kernel.drew(), one_by_one.kernel.drew()) << c.name;
    double x1, y1, x2, y2;
    in_turn.kernel.gfx_where(x1, y1);
    one_by_one.kernel.gfx_where(x2, y2);
    EXPECT_TRUE((x1 == x2 && y1 == y2) || (std::isnan(x1) && std::isnan(x2))) << c.name;
  }
}

// Every short stroke (and a few longer ones), in every direction and from ends off the
// pixel centres, draws the same pixels as a path as it does as a line; so does a pen-up
// move, which draws none.
TEST(Paths, ShortStrokesInEveryDirection) {
  for (int dx = -18; dx <= 18; ++dx)
    for (int dy = -18; dy <= 18; ++dy) {
      // Two moves first: the second starts where nothing is drawn.
      const PathPoint points[] = {
          {96.2, 83.9, false}, {100.3, 80.2, false}, {100.3 + dx, 80.2 + dy * 0.93, true}, {104.1, 77.6, false}};
      TestScreen by_path(220, 160), by_line(220, 160);
      for (TestScreen* screen : {&by_path, &by_line}) {
        screen->kernel.gfx_set_pen_down(true);
        screen->kernel.gfx_set_color(3);
      }
      by_path.kernel.gfx_path_ndc(points, 4);
      by_line.kernel.gfx_line_ndc(points[1].x, points[1].y, points[2].x, points[2].y);
      EXPECT_EQ(by_path.lit(), by_line.lit()) << dx << ", " << dy;
    }
}

}  // namespace
}  // namespace penscope::testing
