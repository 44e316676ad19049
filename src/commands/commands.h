// Vector and shape commands: pens and movement, line types, encoded polylines, arcs,
// rectangles and wedges, fills, ticks.
#pragma once

#include <cstdint>

#include "core/core.h"

namespace penscope {

void plot_handler(Run& run, int relative);  // PA (0), PR (1)
void pen_down_handler(Run& run);            // PD
void pen_up_handler(Run& run);              // PU
void select_pen_handler(Run& run, int16_t max_colour);  // SP
void line_type_handler(Run& run);           // LT

}  // namespace penscope
