// The plotter coordinate system: IN and DF, the scaling instructions, the input window and
// the mapping of plotter and user units onto the screen.
#pragma once

#include "coord/plotter_state.h"
#include "interp/run.h"

namespace penscope {

void load_default_p1p2(Run& run);
void plotter_init(Run& run);      // the work of IN
void plotter_defaults(Run& run);  // the work of DF
void in_handler(Run& run);        // IN: one ignored parameter, then plotter_init
void df_handler(Run& run);

void set_user_window(Run& run, double xmin, double xmax, double ymin, double ymax);
// set_user_window with the sorted extents of P1 and P2: user units become plotter units.
void set_plotter_unit_window(Run& run);
void fit_paper_to_screen(Run& run);

void scaling_points_handler(Run& run, int relative);  // IP (0), IR (1)
void scale_handler(Run& run);                          // SC
void plot_size_handler(Run& run, int16_t plotter_type);  // PS
void update_fill_spacings(Run& run);

void input_window_handler(Run& run);  // IW
void apply_input_window(Run& run, double x1, double x2, double y1, double y2);

}  // namespace penscope
