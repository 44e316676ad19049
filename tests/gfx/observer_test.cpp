// What an observer of the kernel sees: each line and area once, as asked for, with its pen,
// line type and the clip in force; and that observing changes no pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/test_screen.h"

namespace penscope::testing {
namespace {

struct Recorder final : DrawingObserver {
  void stroke(const Stroke& s, const Rect& clip) override {
    strokes.push_back(s);
    strokes.back().dashes.lengths = nullptr;  // the kernel's, good for the call only
    clips.push_back(clip);
    events += "s";
  }
  void fill(const FilledArea& area, const Rect& clip) override {
    fills.push_back(std::vector<PolygonVertex>(area.vertices, area.vertices + area.count));
    paints.push_back(area.paint);
    clips.push_back(clip);
    events += "f";
  }
  void page_begin() override { events += "["; }
  void page_end() override { events += "]"; }
  std::vector<Stroke> strokes;
  std::vector<std::vector<PolygonVertex>> fills;
  std::vector<FillPaint> paints;
  std::vector<Rect> clips;
  std::string events;
};

// The screen's own mapping, a clip of [50, 150] x [40, 120] and world units that are
// normalised ones.
struct Observed : TestScreen {
  explicit Observed(bool observe, bool raster = true) : TestScreen(220, 160) {
    identity_window();
    kernel.gfx_set_clip(50, 150, 40, 120);
    kernel.gfx_set_color(2);
    if (observe) kernel.gfx_set_observer(&seen, raster);
  }
  Recorder seen;
};

TEST(Observer, SeesEachLineAsAskedWithItsPenAndClipAndChangesNoPixel) {
  Observed plain(false), watched(true);
  for (Observed* s : {&plain, &watched}) {
    Kernel& k = s->kernel;
    k.gfx_set_pen(3);
    k.gfx_move(10, 60);
    k.gfx_draw(100, 80);  // cut at the clip's left edge
    k.gfx_set_line_style(5, 0);
    k.gfx_draw(120, 50);
    k.gfx_set_color(0);  // draws nothing: unseen
    k.gfx_draw(60, 60);
    k.gfx_set_color(-1);  // erases: seen
    k.gfx_draw(60, 70);
    // Arcs' chords and glyph strokes, which the screen walks straight into memory alone.
    k.gfx_set_color(4);
    k.gfx_set_line_style(1, 0);
    int step = 0;
    k.gfx_draw_rel_each(3, [&](double& dx, double& dy) {
      dx = 10.0 * ++step;
      dy = 5.0;
    });
    const PathPoint glyph[] = {{70, 90, false}, {80, 100, true}, {90, 90, true}, {95, 95, false}, {99, 99, true}};
    k.gfx_path_ndc(glyph, 5);
  }
  EXPECT_EQ(watched.lit(), plain.lit());

  const std::vector<Stroke>& seen = watched.seen.strokes;
  ASSERT_EQ(seen.size(), 9u);  // 3 lines (one unseen), 3 chords, 3 glyph strokes
  EXPECT_EQ(seen[0].x1, 10);  // not clipped
  EXPECT_EQ(seen[0].y2, 80);
  EXPECT_EQ(seen[0].ink.pen, 3);
  EXPECT_EQ(seen[0].ink.colour, 2);
  EXPECT_FALSE(seen[0].ink.wide);
  EXPECT_EQ(seen[0].dashes.line_style, 1);
  EXPECT_EQ(seen[1].dashes.line_style, 5);
  EXPECT_EQ(seen[1].dashes.count, 2);
  EXPECT_EQ(seen[2].ink.colour, -1);
  EXPECT_EQ(seen[2].x1, 60);
  EXPECT_EQ(seen[2].y1, 60);  // from where the unseen line ended
  EXPECT_EQ(seen[5].x2, 60 + 30);  // each chord from the reference point
  EXPECT_EQ(seen[8].x1, 95);
  const Rect& clip = watched.seen.clips[0];
  EXPECT_EQ(clip.x_min, 50);
  EXPECT_EQ(clip.y_max, 120);
  EXPECT_EQ(watched.seen.events, "[sssssssss");
}

TEST(Observer, SeesAreasAndSolidRectanglesAsRings) {
  Observed s(true);
  const PolygonVertex triangle[] = {{100, 5, kVertexStartsRing}, {300, 5, 0}, {200, 500, 0}};
  FillPaint paint;
  s.kernel.gfx_fill_polygon(triangle, 3, FillRule::even_odd, paint);  // colour 0: unseen
  paint.colour = 3;
  s.kernel.gfx_fill_polygon(triangle, 3, FillRule::even_odd, paint);
  s.kernel.gfx_fill_rect(60, 50, 70, 45, 5, 0, 220, 0, 160);
  s.kernel.gfx_fill_rect(60, NAN, 70, 45, 5, 0, 220, 0, 160);  // a corner nowhere: unseen
  s.kernel.gfx_fill_rect(60, 50, 70, 45, 0, 0, 220, 0, 160);   // the background: unseen
  ASSERT_EQ(s.seen.fills.size(), 2u);
  EXPECT_EQ(s.seen.fills[0].size(), 3u);
  EXPECT_EQ(s.seen.paints[0].colour, 3);
  const std::vector<PolygonVertex>& r = s.seen.fills[1];
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].flags, kVertexStartsRing);
  EXPECT_TRUE(r[0].x == 60 && r[0].y == 50 && r[1].x == 70 && r[1].y == 50 && r[2].x == 70 && r[2].y == 45 &&
              r[3].x == 60 && r[3].y == 45);
  EXPECT_EQ(s.seen.paints[1].colour, 5);
  EXPECT_FALSE(s.lit().empty());
}

TEST(Observer, WithTheRasterOffNothingIsDrawnAndPagesFrameWhatIsSeen) {
  Observed s(true, false);
  s.kernel.gfx_end_page();  // a page that draws nothing still begins and ends
  s.kernel.gfx_move(60, 60);
  s.kernel.gfx_draw(100, 100);
  s.kernel.stroke_pen.active = true;
  s.kernel.stroke_pen.radius_x = s.kernel.stroke_pen.radius_y = 4;
  s.kernel.gfx_draw(120, 100);
  s.kernel.gfx_fill_rect(60, 60, 70, 70, 5, 0, 220, 0, 160);
  s.kernel.gfx_end_page();
  EXPECT_TRUE(s.lit().empty());
  EXPECT_EQ(s.seen.events, "[][ssf]");
  EXPECT_TRUE(s.seen.strokes[1].ink.wide);
  EXPECT_EQ(s.seen.strokes[1].ink.radius_x, 4);
  EXPECT_TRUE(s.kernel.drew());
}

// The pieces a stroke's dashes draw, as (x1, y1, x2, y2) in turn.
std::vector<double> pieces(int16_t style, std::vector<double> lengths, double x2, double y2, double tick_half = 0) {
  Stroke s{0, 0, x2, y2, {}, {style, static_cast<int>(lengths.size()), lengths.data(), tick_half}};
  std::vector<double> out;
  for_each_dash(s, 1, 1, [&](double a, double b, double c, double d) {
    for (double v : {a, b, c, d}) out.push_back(v);
  });
  return out;
}

TEST(Observer, DashesAreWalkedAlongTheMajorAxisFromTheStart) {
  using V = std::vector<double>;
  EXPECT_EQ(pieces(1, {}, 10, 0), (V{0, 0, 10, 0}));
  EXPECT_EQ(pieces(2, {0, 0}, 10, 4), (V{10, 4, 10, 4}));  // the end point only
  // 3 down, 2 up along x; the last dash cut at the end; y follows.
  EXPECT_EQ(pieces(5, {3, 2}, 10, 5), (V{0, 0, 3, 1.5, 5, 2.5, 8, 4, 10, 5, 10, 5}));
  // Along y, the major axis here, backwards.
  EXPECT_EQ(pieces(5, {3, 2}, 0, -6), (V{0, 0, 0, -3, 0, -5, 0, -6}));
  // Ticks across the major axis at each dash's end that the stroke reaches.
  EXPECT_EQ(pieces(9, {5, 0}, 10, 0, 1), (V{0, 0, 5, 0, 5, -1, 5, 1, 5, 0, 10, 0, 10, -1, 10, 1}));
  // A pattern that does not advance, or one far finer than the stroke, is a solid line.
  EXPECT_EQ(pieces(5, {0, 0}, 10, 0), (V{0, 0, 10, 0}));
  EXPECT_EQ(pieces(5, {1e-9, 1e-9}, 1e6, 0), (V{0, 0, 1e6, 0}));
}

}  // namespace
}  // namespace penscope::testing
