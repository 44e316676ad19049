// The scanline fill on a 221 x 161 screen with the identity window, where world units,
// normalised units and pixels are one: a pixel is filled when its centre is inside.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx/test_screen.h"

namespace penscope::testing {
namespace {

struct Screen : TestScreen {
  Screen() : TestScreen(220, 160) { identity_window(); }

  // Rings given as point lists; each ring is closed.
  Pixels fill(const std::vector<std::vector<PixelPoint>>& rings, FillRule rule, int16_t colour = 7) {
    std::vector<PolygonVertex> v;
    for (const auto& ring : rings)
      for (size_t i = 0; i < ring.size(); ++i)
        v.push_back({ring[i].x, ring[i].y, static_cast<uint8_t>(i == 0 ? kVertexStartsRing : 0)});
    FillPaint paint;
    paint.colour = colour;
    kernel.gfx_fill_polygon(v.data(), v.size(), rule, paint);
    return lit();
  }
  void clear() { surface.reset(221, 161); }
};

Pixels box(int x1, int y1, int x2, int y2) {
  Pixels out;
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) out.insert({x, y});
  return out;
}

// A pentagram drawn in one stroke: its centre is wound twice.
std::vector<PixelPoint> pentagram(double cx, double cy, double r) {
  std::vector<PixelPoint> p;
  for (int k = 0; k < 5; ++k) {
    const double a = M_PI / 2 + k * 4 * M_PI / 5;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

bool has(const Pixels& p, int x, int y) { return p.count({x, y}) != 0; }

TEST(ScanlineFill, PixelCentresOnTheOutlineBelongToTheRightAndAbove) {
  Screen s;
  // Edges on pixel centres: the left and lower edges take their centres, the right and
  // upper ones do not.
  EXPECT_EQ(s.fill({{{10, 10}, {20, 10}, {20, 15}, {10, 15}}}, FillRule::even_odd), box(10, 10, 19, 14));
  s.clear();
  // Edges between centres: the centres inside, whichever way round the ring runs.
  EXPECT_EQ(s.fill({{{10.5, 15.5}, {20.5, 15.5}, {20.5, 10.5}, {10.5, 10.5}}}, FillRule::non_zero),
            box(11, 11, 20, 15));
}

TEST(ScanlineFill, PentagramByEachRule) {
  Screen s;
  const Pixels even_odd = s.fill({pentagram(110, 80, 60)}, FillRule::even_odd);
  s.clear();
  const Pixels non_zero = s.fill({pentagram(110, 80, 60)}, FillRule::non_zero);
  EXPECT_FALSE(has(even_odd, 110, 80));  // the centre, crossed twice
  EXPECT_TRUE(has(non_zero, 110, 80));   // wound twice
  EXPECT_TRUE(has(even_odd, 110, 135));  // the top point
  EXPECT_TRUE(has(non_zero, 110, 135));
  EXPECT_FALSE(has(non_zero, 110, 141));  // beyond it
  // Outside the inner pentagon both rules agree.
  for (const auto& p : even_odd) {
    if (std::hypot(p.first - 110, p.second - 80) > 25) {
      EXPECT_TRUE(has(non_zero, p.first, p.second));
    }
  }
}

TEST(ScanlineFill, SquareWithAHoleAsTwoRings) {
  Screen s;
  const std::vector<PixelPoint> outer = {{20, 20}, {100, 20}, {100, 100}, {20, 100}};
  const std::vector<PixelPoint> inner_same = {{40, 40}, {80, 40}, {80, 80}, {40, 80}};
  const std::vector<PixelPoint> inner_back = {{40, 40}, {40, 80}, {80, 80}, {80, 40}};
  Pixels frame = box(20, 20, 99, 99);
  for (const auto& p : box(40, 40, 79, 79)) frame.erase(p);
  EXPECT_EQ(s.fill({outer, inner_same}, FillRule::even_odd), frame);
  s.clear();
  EXPECT_EQ(s.fill({outer, inner_back}, FillRule::non_zero), frame);  // wound back out
  s.clear();
  EXPECT_EQ(s.fill({outer, inner_same}, FillRule::non_zero), box(20, 20, 99, 99));  // wound twice
}

TEST(ScanlineFill, PolygonsSharingEdgesFillEveryPixelOnce) {
  // A square cut along slanted and broken lines, each piece filled on its own.
  const std::vector<std::vector<PixelPoint>> pieces = {
      {{10.3, 10.7}, {57.1, 10.7}, {33.33, 60.2}},
      {{57.1, 10.7}, {90.9, 10.7}, {90.9, 75.25}, {33.33, 60.2}},
      {{10.3, 10.7}, {33.33, 60.2}, {10.3, 99.9}},
      {{33.33, 60.2}, {90.9, 75.25}, {90.9, 99.9}, {10.3, 99.9}},
  };
  Screen s;
  const Pixels whole = s.fill({{{10.3, 10.7}, {90.9, 10.7}, {90.9, 99.9}, {10.3, 99.9}}}, FillRule::even_odd);
  Pixels seen;
  size_t total = 0;
  for (const auto& piece : pieces) {
    s.clear();
    const Pixels p = s.fill({piece}, FillRule::even_odd);
    total += p.size();
    seen += p;
  }
  EXPECT_EQ(seen, whole);
  EXPECT_EQ(total, whole.size());  // no pixel twice
}

TEST(ScanlineFill, KeepsToTheClipRectangle) {
  Screen s;
  s.kernel.gfx_set_clip(50, 60, 50, 60);
  EXPECT_EQ(s.fill({{{-1e9, -1e9}, {1e9, -1e9}, {1e9, 1e9}, {-1e9, 1e9}}}, FillRule::even_odd), box(50, 50, 60, 60));
  s.clear();
  EXPECT_TRUE(s.fill({{{0, 0}, {10, 0}, {NAN, 5}}}, FillRule::even_odd).empty());
}

// A fill in colour 0 draws nothing and does not count as drawing: a plot that only fills
// in pen 0 is not taken for one drawn off the paper.
TEST(ScanlineFill, ColourZeroIsNoDrawing) {
  Screen s;
  const std::vector<std::vector<PixelPoint>> square = {{{10, 10}, {20, 10}, {20, 20}, {10, 20}}};
  EXPECT_TRUE(s.fill(square, FillRule::even_odd, 0).empty());
  EXPECT_FALSE(s.kernel.drew());
  EXPECT_FALSE(s.fill(square, FillRule::even_odd, 7).empty());
  EXPECT_TRUE(s.kernel.drew());
}

TEST(ScanlineFill, ManyVerticesAndManyCrossings) {
  // A disc of 100000 vertices, and a comb whose rows cross it hundreds of times.
  Screen s;
  std::vector<PixelPoint> disc;
  for (int k = 0; k < 100000; ++k) disc.push_back({110 + 50 * std::cos(k * 2 * M_PI / 100000), 80 + 50 * std::sin(k * 2 * M_PI / 100000)});
  const Pixels d = s.fill({disc}, FillRule::even_odd);
  size_t inside = 0;
  for (int x = 0; x <= 220; ++x)
    for (int y = 0; y <= 160; ++y) inside += std::hypot(x - 110, y - 80) < 49.999;
  EXPECT_NEAR(static_cast<double>(d.size()), static_cast<double>(inside), 8);
  s.clear();
  // Teeth 0.5 wide every 1.0 between columns: every tooth holds one centre per row.
  std::vector<PixelPoint> comb = {{200.75, 10}, {200.75, 150}};
  for (int k = 199; k >= 0; --k) {
    comb.push_back({k + 0.75, 150});
    comb.push_back({k + 0.75, 20});
    comb.push_back({k + 0.25, 20});
    comb.push_back({k + 0.25, 150});
  }
  comb.push_back({0.25, 10});
  const Pixels c = s.fill({comb}, FillRule::non_zero);
  EXPECT_EQ(c, box(1, 10, 200, 149));
}

TEST(ScanlineFill, ShadingAndPatternCells) {
  Screen s;
  FillPaint paint;
  paint.colour = 3;
  paint.kind = FillPaint::Kind::shading;
  paint.level = 32;  // half of the 8 x 8 order
  const PolygonVertex square[] = {{0, 0, kVertexStartsRing}, {64, 0, 0}, {64, 64, 0}, {0, 64, 0}};
  s.kernel.gfx_fill_polygon(square, 4, FillRule::even_odd, paint);
  EXPECT_EQ(s.lit().size(), 64u * 64u / 2);
  s.clear();
  RasterPattern checker;
  checker.width = checker.height = 2;
  checker.pens = {1, 0, 0, 1};
  paint.kind = FillPaint::Kind::pattern;
  paint.pattern = &checker;
  paint.anchor_column = 0;
  paint.anchor_row = 0;
  s.kernel.gfx_fill_polygon(square, 4, FillRule::even_odd, paint);
  const Pixels p = s.lit();
  EXPECT_EQ(p.size(), 64u * 64u / 2);
  for (const auto& [x, y] : p) EXPECT_EQ((x + (160 - y)) % 2, 0) << x << "," << y;
}

TEST(ScanlineFill, ShadedAndPatternedSpansOfEveryStartAndLength) {
  // Rows painted many pixels at a time hold the cell of each pixel's own column and row,
  // wherever the span starts and ends; patterns of odd sizes, anchored anywhere.
  Screen s;
  RasterPattern odd;
  odd.width = 5;
  odd.height = 3;
  odd.pens = {1, 0, 0, 1, 1, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1};
  for (int kind = 0; kind < 2; ++kind) {
    for (int start = 0; start < 9; ++start) {
      for (int length : {1, 3, 7, 8, 9, 15, 16, 17, 40, 101}) {
        s.clear();
        FillPaint paint;
        paint.colour = 5;
        paint.kind = kind == 0 ? FillPaint::Kind::shading : FillPaint::Kind::pattern;
        paint.level = 23;
        paint.pattern = &odd;
        paint.anchor_column = start + 2;
        paint.anchor_row = 7;
        const double x0 = 10 + start - 0.5, x1 = x0 + length, y0 = 20.5, y1 = 25.5;
        const PolygonVertex band[] = {{x0, y0, kVertexStartsRing}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
        s.kernel.gfx_fill_polygon(band, 4, FillRule::even_odd, paint);
        static constexpr uint8_t kOrder[8][8] = {
            {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
            {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
            {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
            {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
        };
        for (int row = 160 - 25; row <= 160 - 21; ++row) {
          for (int c = 0; c <= 220; ++c) {
            const bool in = c >= 10 + start && c < 10 + start + length;
            bool ink = false;
            if (in && kind == 0) ink = kOrder[row & 7][c & 7] < 23;
            if (in && kind == 1) ink = odd.pens[static_cast<size_t>(((row - 7) % 3) * 5 + (c - start - 2 + 50) % 5)] != 0;
            ASSERT_EQ(s.surface.pixel(c, row), ink ? 5 : 0)
                << "kind " << kind << " start " << start << " length " << length << " at " << c << "," << row;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace penscope::testing
