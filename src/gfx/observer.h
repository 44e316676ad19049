// What sees the drawing on its way to the pixels: the lines, filled areas and pages the
// kernel produces, in normalised units after the frame turn. --fit measures each page with
// one; a vector page writer draws from one. The kernel calls an observer once per line or
// area, never per pixel; with none set it only tests a pointer. Set one with
// Kernel::gfx_set_observer; with the raster off the kernel draws nothing itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/hpgl2_state.h"
#include "gfx/shapes.h"

namespace penscope {

// The pen a stroke is drawn with.
struct StrokeInk {
  int16_t pen = 0;     // the pen selected (SP)
  int16_t colour = 0;  // the screen's colour index; negative: the pen erases (colour 0 draws nothing, never seen)
  // With HP-GL/2's pen widths (--hpgl2) the line is as wide as the pen: half its width in
  // normalised units on each axis (round on the paper, whose plotter units the two axes
  // scale differently), and how its ends and joins are drawn. Otherwise: one pixel wide.
  bool wide = false;
  double radius_x = 0, radius_y = 0;
  LineAttributes attributes;
};

// The line type a stroke is drawn in. The pattern starts afresh at the start of each
// stroke as clipped, and is measured along the stroke's major axis (the one it runs
// further on), as the plotter steps it.
struct StrokeDashes {
  int16_t line_style = 1;  // 1 solid; 2 a dot at the stroke's end only; 9, 10 a tick across each dash end
  int count = 0;           // pen-down and pen-up lengths in turn
  const double* lengths = nullptr;  // normalised units, the pattern's length applied; good for the call only
  double tick_half = 0;             // half a tick's length, normalised units (styles 9, 10)
};

// A line as the plot asks for it: not clipped; `clip` is the rectangle it is drawn within.
struct Stroke {
  double x1, y1, x2, y2;
  StrokeInk ink;
  StrokeDashes dashes;
};

// A filled area: rings of vertices (a ring starts at each kVertexStartsRing and is closed),
// not clipped, and its paint (whose colour is never 0). A solid rectangle comes as one ring
// of four vertices, every one finite.
struct FilledArea {
  const PolygonVertex* vertices;
  size_t count;
  FillRule rule;
  FillPaint paint;
};

// `clip` is the rectangle in force, normalised units after the frame turn: P1-P2 and the
// paper's limits with a window the plot set, or (--fit) only that window; no window is a
// rectangle of infinite sides. Hatching, ticks and label strokes come as strokes.
class DrawingObserver {
 public:
  virtual ~DrawingObserver() = default;
  virtual void stroke(const Stroke& stroke, const Rect& clip) = 0;
  virtual void fill(const FilledArea& area, const Rect& clip) = 0;
  // Around each page: begun before anything of it is seen, or as it ends when it draws
  // nothing; ended as it is shown (a new page, or the plot's end).
  virtual void page_begin() {}
  virtual void page_end() {}
};

// Clips the line to `clip` as the kernel does, in place; false when nothing of it is left.
bool clip_to(const Rect& clip, double& x1, double& y1, double& x2, double& y2);

// The pieces a stroke's dashes draw, in order, as piece(x1, y1, x2, y2) in normalised units:
// the stroke as given (clip it first, with clip_to), solid as one piece. scale_x and
// scale_y weigh the axes in choosing the major one and the ticks' direction: pixels (or
// plotter units) per normalised unit.
template <class Piece>
void for_each_dash(const Stroke& s, double scale_x, double scale_y, Piece&& piece) {
  const StrokeDashes& d = s.dashes;
  if (d.line_style == 2) {
    piece(s.x2, s.y2, s.x2, s.y2);
    return;
  }
  double period = 0;
  for (int k = 0; k < d.count; ++k) period += d.lengths[k];
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  const bool x_major = std::abs(dy * scale_y) < std::abs(dx * scale_x);
  const double major = x_major ? dx : dy;
  if (d.line_style == 1 || !(period > 0) || major == 0) {
    piece(s.x1, s.y1, s.x2, s.y2);
    return;
  }
  const double length = std::abs(major);
  // A pattern far finer than the stroke shows as a solid line, and would take long to walk.
  constexpr double kMostPeriods = 1 << 20;
  if (!(length / period <= kMostPeriods)) {
    piece(s.x1, s.y1, s.x2, s.y2);
    return;
  }
  const bool ticks = d.line_style == 9 || d.line_style == 10;
  // The point at distance t along the major axis, and a tick across the minor one there.
  auto at = [&](double t, double& x, double& y) {
    x = s.x1 + dx * (t / length);
    y = s.y1 + dy * (t / length);
  };
  auto tick = [&](double t) {
    double x, y;
    at(t, x, y);
    if (x_major)
      piece(x, y - d.tick_half, x, y + d.tick_half);
    else
      piece(x - d.tick_half, y, x + d.tick_half, y);
  };
  int i = 0;
  for (double t = 0; t <= length;) {
    const double end = t + d.lengths[i];
    double ax, ay, bx, by;
    at(t, ax, ay);
    at(end < length ? end : length, bx, by);
    piece(ax, ay, bx, by);
    if (ticks && end <= length) tick(end);
    if (end >= length) return;
    if (++i == d.count) i = 0;
    t = end + d.lengths[i];
    if (++i == d.count) i = 0;
  }
}

}  // namespace penscope
