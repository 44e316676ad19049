// TL, XT and YT: tick marks across the axes at the current point, sized from P1 and P2.
#include "commands/commands.h"
#include "coord/coord.h"
#include "gfx/gfx.h"

namespace penscope {

namespace {

// A tick from `below` to `above` the current point, along y or along x; the current point
// stays where it was.
void draw_tick(Run& run, double below, double above, bool along_y) {
  Kernel& k = run.kernel;
  double x, y;
  k.gfx_where(x, y);
  k.gfx_move(x, y);  // the reference point the tick is measured from
  if (along_y) {
    k.gfx_move_rel(0.0, below);
    k.gfx_draw_rel(0.0, above);
  } else {
    k.gfx_move_rel(below, 0.0);
    k.gfx_draw_rel(above, 0.0);
  }
  k.gfx_move(x, y);
  page_marked(run, 1);
}

}  // namespace

void tick_length_handler(Run& run) {
  double positive = 0.5, negative = 0.5;
  if (get_val(run, positive) && !get_val(run, negative)) negative = 0.0;
  set_tick_lengths(run, positive, negative);
}

// The lengths are plotter units; under scaling they become user units at the moment the
// tick is drawn, so the tick keeps its size on the paper.
void x_tick_handler(Run& run) {
  const PlotterState& ps = run.plotter;
  double down = -ps.tick_length.neg_y, up = ps.tick_length.pos_y;
  if (ps.scaling_on == 1) {
    down = down * ps.user_per_plu.y;
    up = up * ps.user_per_plu.y;
  }
  draw_tick(run, down, up, true);
}

void y_tick_handler(Run& run) {
  const PlotterState& ps = run.plotter;
  double left = -ps.tick_length.neg_x, right = ps.tick_length.pos_x;
  if (ps.scaling_on == 1) {
    left = left * ps.user_per_plu.x;
    right = right * ps.user_per_plu.x;
  }
  draw_tick(run, left, right, false);
}

}  // namespace penscope
