// Painting again what the surface already holds is skipped; whatever came in
// between must show through. Each case paints something, then something else
// (or clears the surface, or widens the clip), then the first thing again: the
// picture must be the one painted without the first, as if nothing had been
// skipped. On a 221 x 161 screen with the identity window, where a world unit
// is a pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "gfx/test_screen.h"

namespace penscope::testing {
namespace {

struct Screen : TestScreen {
  Screen() : TestScreen(220, 160) {
    identity_window();
    kernel.gfx_set_color(1);
  }
  void line(double x1, double y1, double x2, double y2, int16_t colour, double pen_width = 0) {
    kernel.stroke_pen.active = pen_width > 0;
    kernel.stroke_pen.radius_x = kernel.stroke_pen.radius_y = pen_width / 2;
    kernel.gfx_set_color(colour);
    kernel.gfx_move(x1, y1);
    kernel.gfx_draw(x2, y2);
    kernel.gfx_finish_strokes();
  }
  void fill(double x1, double y1, double x2, double y2, const FillPaint& paint) {
    const PolygonVertex square[] = {{x1, y1, kVertexStartsRing}, {x2, y1, 0}, {x2, y2, 0}, {x1, y2, 0}};
    kernel.gfx_fill_polygon(square, 4, FillRule::even_odd, paint);
  }
};

FillPaint solid(int16_t colour) {
  FillPaint paint;
  paint.colour = colour;
  return paint;
}

using Step = std::function<void(Screen&)>;

TEST(Repaint, WhatCameInBetweenShowsThrough) {
  const struct {
    const char* name;
    Step paint;
  } paints[] = {
      {"a solid fill", [](Screen& s) { s.fill(20, 20, 120, 100, solid(1)); }},
      {"a shaded fill",
       [](Screen& s) {
         FillPaint shade = solid(1);
         shade.kind = FillPaint::Kind::shading;
         shade.level = 20;
         s.fill(20, 20, 120, 100, shade);
       }},
      {"a fill of the whole screen", [](Screen& s) { s.fill(-50, -50, 300, 300, solid(1)); }},
      {"a batch of hatch lines",
       [](Screen& s) {
         const BatchScope batch(s.kernel);
         for (int k = 0; k < 40; ++k) s.line(10, 10 + 3 * k, 200, 20 + 3 * k, 1);
       }},
      {"a batch of wide hatch lines",
       [](Screen& s) {
         const BatchScope batch(s.kernel);
         for (int k = 0; k < 40; ++k) s.line(10 + 4 * k, 10, 30 + 4 * k, 150, 1, 7);
       }},
      {"wide lines that cover the screen",
       [](Screen& s) {
         for (int k = 0; k < 3; ++k) s.line(100 + k, 80, 120, 90 - k, 1, 1000);
       }},
      {"a batch of dashed wide lines, some alike",
       [](Screen& s) {
         const BatchScope batch(s.kernel);
         s.kernel.gfx_set_line_style(4, 0);
         for (int k = 0; k < 40; ++k) s.line(10, 10 + (k / 2) * 6, 200, 40 + (k / 2) * 6, 1, 25);
         s.kernel.gfx_set_line_style(1, 0);
       }},
      {"dashed wide lines, unbatched",
       [](Screen& s) {
         s.kernel.gfx_set_line_style(6, 0);
         for (int k = 0; k < 3; ++k) s.line(10, 30, 200, 130, 1, 31);
         s.kernel.gfx_set_line_style(1, 0);
       }},
  };
  const struct {
    const char* name;
    Step between;
  } betweens[] = {
      {"a line in another colour", [](Screen& s) { s.line(0, 60, 220, 70, 2); }},
      {"a line in the same colour", [](Screen& s) { s.line(0, 60, 220, 140, 1); }},
      {"a wide line in another colour", [](Screen& s) { s.line(0, 30, 220, 90, 2, 9); }},
      {"a fill in another colour", [](Screen& s) { s.fill(50, 50, 70, 150, solid(3)); }},
      {"a fill in another colour, then one in the same colour apart",
       [](Screen& s) {
         s.fill(50, 50, 70, 150, solid(3));
         s.fill(200, 2, 210, 8, solid(1));
       }},
      {"an erasing fill", [](Screen& s) { s.fill(60, 40, 90, 90, solid(-1)); }},
      {"a path of glyph strokes",
       [](Screen& s) {
         s.kernel.gfx_set_color(4);
         s.kernel.gfx_set_pen_down(true);
         const PathPoint path[] = {{30, 30, false}, {150, 90, true}, {40, 120, true}};
         s.kernel.gfx_path_ndc(path, 3);
       }},
      {"a new page", [](Screen& s) { s.surface.reset(221, 161); }},
  };
  for (const auto& p : paints) {
    for (const auto& b : betweens) {
      Screen twice, once;
      p.paint(twice);
      b.between(twice);
      p.paint(twice);
      b.between(once);
      p.paint(once);
      EXPECT_EQ(twice.surface.pixels(), once.surface.pixels()) << p.name << ", then " << b.name;
    }
  }
}

TEST(Repaint, ARepeatedFillTakesTheClipAndThePatternOfItsTime) {
  // A wider clip rectangle lets the same fill reach further.
  Screen widened, wide;
  widened.kernel.gfx_set_clip(40, 80, 40, 80);
  widened.fill(0, 0, 220, 160, solid(1));
  widened.kernel.gfx_set_clip(0, 220, 0, 160);
  widened.fill(0, 0, 220, 160, solid(1));
  wide.fill(0, 0, 220, 160, solid(1));
  EXPECT_EQ(widened.surface.pixels(), wide.surface.pixels());

  // So does the same dashed wide line.
  Screen widened_dashes, wide_dashes;
  for (Screen* s : {&widened_dashes, &wide_dashes}) s->kernel.gfx_set_line_style(4, 0);
  widened_dashes.kernel.gfx_set_clip(45, 75, 45, 77);  // holds the line, not its pen
  widened_dashes.line(50, 50, 70, 72, 1, 21);
  widened_dashes.kernel.gfx_set_clip(0, 220, 0, 160);
  widened_dashes.line(50, 50, 70, 72, 1, 21);
  wide_dashes.line(50, 50, 70, 72, 1, 21);
  EXPECT_EQ(widened_dashes.surface.pixels(), wide_dashes.surface.pixels());

  // A raster pattern changed in place (as RF does) paints its new cells.
  RasterPattern pattern;
  pattern.width = pattern.height = 2;
  pattern.pens = {1, 0, 0, 1};
  FillPaint paint = solid(1);
  paint.kind = FillPaint::Kind::pattern;
  paint.pattern = &pattern;
  Screen changed, fresh;
  changed.fill(20, 20, 120, 100, paint);
  pattern.pens = {0, 1, 1, 1};
  changed.fill(20, 20, 120, 100, paint);
  fresh.fill(20, 20, 120, 100, paint);
  EXPECT_EQ(changed.surface.pixels(), fresh.surface.pixels());
}

TEST(Repaint, ABatchPaintsInTheOrderAsked) {
  // Wide lines, dashed or not, and one-pixel lines of three colours crossing, in
  // and out of a batch, two drawn again over the others.
  auto draw = [](Screen& s) {
    auto dashed = [&s] {
      s.kernel.gfx_set_line_style(4, 0);
      s.line(10, 120, 210, 125, 1, 7);
      s.kernel.gfx_set_line_style(1, 0);
    };
    dashed();
    s.line(10, 80, 210, 80, 1, 11);
    s.line(100, 10, 100, 150, 2);
    s.line(10, 10, 210, 150, 3, 5);
    s.line(10, 150, 210, 10, 1);
    s.line(10, 10, 210, 150, 3, 5);  // again, over the line just drawn
    dashed();                        // again, over the lines since
  };
  // On an empty screen, and on one a fill covers in the first line's colour.
  for (const bool covered : {false, true}) {
    Screen batched, plain;
    if (covered)
      for (Screen* s : {&batched, &plain}) s->fill(-10, -10, 230, 170, solid(1));
    {
      const BatchScope batch(batched.kernel);
      draw(batched);
    }
    draw(plain);
    EXPECT_EQ(batched.surface.pixels(), plain.surface.pixels()) << (covered ? "covered" : "empty");
    EXPECT_EQ(plain.surface.pixel(100, 160 - 80),
              2);  // the thin line lies over the wide one
  }
}

TEST(Repaint, ABatchOfOverlappingPiecesPaintsWhatTheyPaintOneByOne) {
  // A batch paints the pieces of its wide lines together, each pixel once: the
  // pixels they give one by one, for each kind of end, at every angle,
  // overlapping or apart, some reaching past the screen, with a pen wider than
  // the screen, one wide enough that whole blocks of rows are held already, and
  // a narrower one.
  for (double width : {2000.0, 90.0, 15.0}) {
    for (LineEnd end : {LineEnd::butt, LineEnd::square, LineEnd::triangular, LineEnd::round}) {
      for (double angle : {0.0, 17.0, 45.0, 90.0, 123.0}) {
        const double dx = std::cos(angle * M_PI / 180), dy = std::sin(angle * M_PI / 180);
        auto hatch = [&](Screen& s) {
          // The first four lines twice over: a batch keeps one of each piece.
          for (int i = 0; i < 16; ++i) {
            const int k = i % 12;
            const double t = 9.7 * k - 40, from = k % 3 == 0 ? -300 : 3 * k, to = from + 11 + 5 * (k % 4);
            const double x = 110 - t * dy, y = 80 + t * dx;
            s.kernel.stroke_pen.attributes.end = end;
            s.line(x + from * dx, y + from * dy, x + to * dx, y + to * dy, 1, width);
          }
        };
        Screen batched, plain;
        {
          const BatchScope batch(batched.kernel);
          hatch(batched);
        }
        hatch(plain);
        EXPECT_EQ(batched.surface.pixels(), plain.surface.pixels())
            << width << " wide, end " << static_cast<int>(end) << " at " << angle;
      }
    }
  }
}

TEST(Repaint, PiecesPaintedTogetherPassOverOnlyWhatTheirOwnBatchHolds) {
  // A batch leaves a wide band, a line in another colour crosses it, and a second batch
  // paints a narrower band within the first: it covers the line wherever the two meet.
  Screen batched, plain;
  for (Screen* s : {&batched, &plain}) {
    {
      const BatchScope batch(s->kernel);
      s->line(20, 80, 200, 80, 1, 120);
      s->line(30, 80, 190, 80, 1, 110);  // within the first
    }
    s->line(0, 30, 220, 130, 2);
  }
  {
    const BatchScope batch(batched.kernel);
    batched.line(40, 80, 180, 80, 1, 100);
  }
  plain.line(40, 80, 180, 80, 1, 100);
  EXPECT_EQ(batched.surface.pixels(), plain.surface.pixels());
}

TEST(Repaint, DashesFarShorterThanThePenPaintWhatTheyPaintOneByOne) {
  // Hatches of dashed lines with a pen many patterns wide, in batches at other angles over
  // one another: a run of dashes whose reach the earlier batches painted is passed over.
  // What comes between them must show through as it does when every dash is drawn: then
  // one dashed line is drawn over it, whose runs nothing else would paint, and one along it
  // with a wider pen.
  const struct {
    const char* name;
    Step step;
  } betweens[] = {
      {"nothing", [](Screen&) {}},
      {"a thin line in another colour", [](Screen& s) { s.line(0, 40, 220, 110, 2); }},
      {"a fill in another colour", [](Screen& s) { s.fill(60, 50, 160, 110, solid(3)); }},
      {"a fill in the same colour", [](Screen& s) { s.fill(60, 50, 160, 110, solid(1)); }},
      {"a new page", [](Screen& s) { s.surface.reset(221, 161); }},
  };
  for (const auto& between : betweens) {
    for (LineEnd end : {LineEnd::butt, LineEnd::square, LineEnd::triangular, LineEnd::round}) {
      auto hatch = [end](Screen& s, double angle, int lines, bool batched, double pen = 130) {
        const double dx = std::cos(angle * M_PI / 180), dy = std::sin(angle * M_PI / 180);
        std::optional<BatchScope> batch;
        if (batched) batch.emplace(s.kernel);
        s.kernel.gfx_set_line_style(8, 0);  // 15 pixels a pattern
        s.kernel.stroke_pen.attributes.end = end;
        for (int k = 0; k < lines; ++k) {
          const double t = 2.5 * k - 1.25 * (lines - 1), half = 40 + (k * 7) % 30;
          const double x = 110 - t * dy, y = 80 + t * dx;
          s.line(x - half * dx, y - half * dy, x + half * dx, y + half * dy, 1, pen);
        }
        s.kernel.gfx_set_line_style(1, 0);
      };
      auto draw = [&](Screen& s, bool batched) {
        hatch(s, 30, 40, batched);
        hatch(s, 75, 40, batched);
        hatch(s, 30, 40, batched);
        between.step(s);
        hatch(s, 120, 1, batched);
      };
      Screen batched, plain;
      draw(batched, true);
      draw(plain, false);
      EXPECT_EQ(batched.surface.pixels(), plain.surface.pixels()) << between.name << ", end " << static_cast<int>(end);
      // A wider pen along a line drawn before reaches past what that painted.
      Screen wider_batched, wider_plain;
      for (const bool b : {true, false}) {
        Screen& s = b ? wider_batched : wider_plain;
        hatch(s, 3, 1, b, 110);
        hatch(s, 3, 1, b, 130);
      }
      EXPECT_EQ(wider_batched.surface.pixels(), wider_plain.surface.pixels()) << "wider, end " << static_cast<int>(end);
    }
  }
}

}  // namespace
}  // namespace penscope::testing
