// EA, ER, RA, RR: rectangle outlines, filled by RA and RR; EW and WG: wedge outlines. Shapes
// draw whatever the pen state.
#include <cmath>
#include <utility>

#include "commands/commands.h"
#include "gfx/gfx.h"
#include "labels/labels.h"

namespace penscope {

namespace {

// The first side runs parallel to y through the first corner; the outline ends where it
// began.
void rectangle_outline(Kernel& k, double x1, double y1, double x2, double y2) {
  k.gfx_move(x1, y1);
  k.gfx_draw(x1, y2);
  k.gfx_draw(x2, y2);
  k.gfx_draw(x2, y1);
  k.gfx_draw(x1, y1);
}

const char* missing_corner_message(int flags) {
  switch (flags) {
    case 0: return "EA: missing argument\n";
    case kRectangleRelative: return "ER: missing argument\n";
    case kRectangleFilled: return "RA: missing argument\n";
    default: return "RR: missing argument\n";
  }
}

}  // namespace

void rectangle_handler(Run& run, int flags) {
  Kernel& k = run.kernel;
  double x0, y0;
  k.gfx_where(x0, y0);
  double x, y;
  if (!get_xy(run, x, y)) {
    diag_print(run, missing_corner_message(flags), Diag::message);
    return;
  }
  if (flags & kRectangleRelative) {
    x = x + x0;
    y = y + y0;
  }
  rectangle_outline(k, x0, y0, x, y);
  page_marked(run, 1);
  if (flags & kRectangleFilled) fill_rect(run, x0, y0, x, y);
}

namespace {

struct Wedge {
  double radius, start, sweep, chord_angle;
};

// EW's and WG's parameters; false (after the message) when one is missing.
bool read_wedge(Run& run, Wedge& w) {
  // WG shares EW's messages.
  if (!get_val(run, w.radius)) {
    diag_print(run, "EW: missing radius\n", Diag::message);
    return false;
  }
  if (!get_val(run, w.start)) {
    diag_print(run, "EW: missing start_ang\n", Diag::message);
    return false;
  }
  if (!get_val(run, w.sweep)) {
    diag_print(run, "EW: missing sweep angle\n", Diag::message);
    return false;
  }
  w.chord_angle = chord_angle(run, w.radius);
  return true;
}

// The outline from the centre at the current point, which it ends on.
void draw_wedge(Run& run, const Wedge& w, bool symbol) {
  Kernel& k = run.kernel;
  const double r = w.radius, a = w.start, s = bounded_sweep(w.sweep);
  double cx, cy;
  k.gfx_where(cx, cy);
  const int n = chord_count(std::fabs(s), w.chord_angle);
  k.gfx_draw(cx + r * std::cos(a * kRadiansPerDegree), cy + r * std::sin(a * kRadiansPerDegree));
  k.gfx_move(cx, cy);
  draw_arc(run, r, n, a, a + s);
  k.gfx_draw(cx, cy);
  if (symbol && run.plotter.symbol_mode) symbol_marker(run);
  page_marked(run, 1);
}

}  // namespace

void wedge_handler(Run& run) {
  Wedge w;
  if (read_wedge(run, w)) draw_wedge(run, w, true);
}

void filled_wedge_handler(Run& run) {
  Wedge w;
  if (!read_wedge(run, w)) return;
  Kernel& k = run.kernel;
  if (!run.hpgl2_state.polygon_mode) {
    // The outline's points, recorded into a polygon buffer of its own, are the area filled.
    PolygonBuffer kept = std::move(k.polygon);
    k.polygon = PolygonBuffer{};
    {
      PolygonRecording recording(k.polygon, true, true);
      double cx, cy;
      k.gfx_where(cx, cy);
      k.gfx_move(cx, cy);  // the centre is the first vertex; the outline ends on it again
      draw_wedge(run, w, false);
    }
    fill_polygon(run, FillRule::even_odd);
    k.polygon = std::move(kept);
  }
  draw_wedge(run, w, true);
}

}  // namespace penscope
