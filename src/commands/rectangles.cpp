// EA, ER, RA, RR: rectangle outlines, filled by RA and RR; EW and WG: wedge outlines. Shapes
// draw whatever the pen state.
#include <cmath>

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

void wedge_handler(Run& run) {
  Kernel& k = run.kernel;
  double r, a, s;
  // WG shares EW's messages.
  if (!get_val(run, r)) {
    diag_print(run, "EW: missing radius\n", Diag::message);
    return;
  }
  if (!get_val(run, a)) {
    diag_print(run, "EW: missing start_ang\n", Diag::message);
    return;
  }
  if (!get_val(run, s)) {
    diag_print(run, "EW: missing sweep angle\n", Diag::message);
    return;
  }
  double cx, cy;
  k.gfx_where(cx, cy);
  const double angle = chord_angle(run, r);
  s = bounded_sweep(s);
  const int n = chord_count(std::fabs(s), angle);
  k.gfx_draw(cx + r * std::cos(a * kRadiansPerDegree), cy + r * std::sin(a * kRadiansPerDegree));
  k.gfx_move(cx, cy);
  draw_arc(run, r, n, a, a + s);
  k.gfx_draw(cx, cy);
  if (run.plotter.symbol_mode) symbol_marker(run);
  page_marked(run, 1);
}

}  // namespace penscope
