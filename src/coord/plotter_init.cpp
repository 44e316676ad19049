// IN and DF: what each resets, in the order the plotter does it.
#include <algorithm>

#include "coord/coord.h"
#include "gfx/gfx.h"
#include "labels/labels.h"

namespace penscope {

void load_default_p1p2(Run& run) {
  PlotterState& ps = run.plotter;
  if (run.hpgl2_state.rotation == 0) {
    ps.p1 = ps.p1_default;
    ps.p2 = ps.p2_default;
    return;
  }
  // A turned frame (HP-GL/2's RO) has the same rectangle on the paper, seen from its own
  // lower-left corner.
  const Point a = paper_to_frame(run, ps.p1_default), b = paper_to_frame(run, ps.p2_default);
  ps.p1 = {std::min(a.x, b.x), std::min(a.y, b.y)};
  ps.p2 = {std::max(a.x, b.x), std::max(a.y, b.y)};
}

void plotter_init(Run& run) {
  PlotterState& ps = run.plotter;
  run.hpgl2_state.rotation = 0;  // HP-GL/2's RO: the frame is the paper's again
  load_default_p1p2(run);
  fit_paper_to_screen(run);
  ps.pen_down = 0;
  plotter_defaults(run);
  // Scaling is off after DF, so P1 is in the units of the moment.
  run.kernel.gfx_move(ps.p1.x, ps.p1.y);
  set_fill_anchor(run, ps.p1.x, ps.p1.y);
  ps.last_position = ps.p1;
  for (int index : {2, 3}) ps.fill_params[index] = FillParams{};
  ps.fill_type = 0;
  clear_page_mark(run);
}

void plotter_defaults(Run& run) {
  PlotterState& ps = run.plotter;
  Kernel& k = run.kernel;
  ps.symbol_mode = 0;
  ps.input_window_on = 0;
  ps.plot_relative = 0;
  k.gfx_set_text_direction(0.0);
  k.gfx_set_char_rotation(0.0);
  ps.label_origin = 1;
  ps.dv_angle = 0.0;
  ps.dir_angle = 0.0;
  ps.slant_angle = 0.0;
  ps.dv_mode = 0;
  k.gfx_set_transparent(0);
  k.gfx_set_line_style(0, 0.0);
  ps.chord_angle_mode = 1;
  ps.sr_size = {0.75, 1.5};
  ps.si_size = {0.19, 0.27};
  // Plotter types 2 and 3 (options 70 and 75) start with relative character sizes.
  ps.size_relative = (run.plotter_type == 2 || run.plotter_type == 3) ? 1 : 0;
  apply_char_size(run);
  set_tick_lengths(run, 0.5, 0.5);
  set_extra_space(run, 0.0, 0.0);
  ps.scaling_on = 0;
  set_plotter_unit_window(run);
  ps.label_terminator = 3;
}

void in_handler(Run& run) {
  double ignored;
  get_val(run, ignored);
  plotter_init(run);
}

void df_handler(Run& run) { plotter_defaults(run); }

}  // namespace penscope
