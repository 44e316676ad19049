// PA, PR, PD, PU and SP: moving the pen and choosing it.
#include <algorithm>

#include "commands/commands.h"
#include "gfx/gfx.h"
#include "labels/labels.h"

namespace penscope {

namespace {

// The point is reached, then the symbol (if any) is drawn on it and the pen brought back.
void mark_symbol(Run& run, double x, double y) {
  if (run.plotter.symbol_mode) {
    symbol_marker(run);
    run.kernel.gfx_move(x, y);
  }
}

// PD and PU share everything but the pen state, the page mark and draw versus move.
void pen_handler(Run& run, int16_t down) {
  PlotterState& ps = run.plotter;
  Kernel& k = run.kernel;
  ps.pen_down = down;  // first: a faulty parameter list still changes the pen
  double x, y;
  if (!get_val(run, x)) return;
  if (!get_val(run, y)) {
    diag_print(run, down ? "PD: missing y-value\n" : "PU: missing y-value\n", Diag::message);
    return;
  }
  if (down) page_marked(run, 1);
  do {
    if (ps.plot_relative == 1) {
      double cx, cy;
      k.gfx_where(cx, cy);
      x = x + cx;
      y = y + cy;
    }
    if (down)
      k.gfx_draw(x, y);
    else
      k.gfx_move(x, y);
    ps.last_position = {x, y};
    mark_symbol(run, x, y);
  } while (get_xy(run, x, y));
}

}  // namespace

void plot_handler(Run& run, int relative) {
  PlotterState& ps = run.plotter;
  Kernel& k = run.kernel;
  double x, y;
  if (!get_val(run, x)) {
    ps.plot_relative = static_cast<int16_t>(relative);
    return;
  }
  if (!get_val(run, y)) {
    diag_print(run, relative ? "PR: missing value\n" : "PA: missing value\n", Diag::message);
    return;
  }
  ps.plot_relative = static_cast<int16_t>(relative);
  page_marked(run, 1);
  do {
    // Relative to wherever the last drawing of any kind left the pen.
    if (relative) {
      double cx, cy;
      k.gfx_where(cx, cy);
      x = x + cx;
      y = y + cy;
    }
    if (ps.pen_down)
      k.gfx_draw(x, y);
    else
      k.gfx_move(x, y);
    k.gfx_where(ps.last_position.x, ps.last_position.y);
    mark_symbol(run, x, y);
  } while (get_xy(run, x, y));
}

void pen_down_handler(Run& run) { pen_handler(run, 1); }

void pen_up_handler(Run& run) {
  run.kernel.gfx_pen_up();  // the kernel's pen lifts before any point is read
  pen_handler(run, 0);
}

void select_pen_handler(Run& run, int16_t max_colour) {
  double value;
  const bool given = get_val(run, value) != 0;
  select_pen(run, max_colour, given, value);
}

void select_pen(Run& run, int16_t max_colour, bool given, double value) {
  PlotterState& ps = run.plotter;
  int pen = 0;
  if (given) pen = std::max(std::min(truncate_to<int>(value), static_cast<int>(max_colour)), 0);
  pen = std::min(pen, 16);  // the pen table's last entry
  ps.selected_pen = static_cast<int16_t>(pen);
  ps.selected_colour = ps.pen_colour[pen];
  run.kernel.gfx_set_color(ps.selected_colour);
  run.kernel.gfx_set_pen(pen);
}

}  // namespace penscope
