// Vector and shape commands: pens and movement, line types, encoded polylines, arcs,
// rectangles and wedges, fills, ticks.
#pragma once

#include <cstdint>

#include "interp/run.h"

namespace penscope {

void plot_handler(Run& run, int relative);  // PA (0), PR (1)
void pen_down_handler(Run& run);            // PD
void pen_up_handler(Run& run);              // PU
void select_pen_handler(Run& run, int16_t max_colour);  // SP
void line_type_handler(Run& run);           // LT

// Tick lengths: percentages of the P1-P2 extents, kept in plotter units.
void set_tick_lengths(Run& run, double positive, double negative);
void reapply_tick_lengths(Run& run);  // after P1 or P2 moved

// The fill anchor, kept in its own units and in plotter units.
void set_fill_anchor(Run& run, double x, double y);
void update_fill_anchor(Run& run);  // after the scaling changed
// One point, in place, between user units and plotter units while scaling is on.
void user_to_plu(const Run& run, double& x, double& y);
void plu_to_user(const Run& run, double& x, double& y);

}  // namespace penscope
