// The HP-GL/2 settings as IN and DF leave them (with --hpgl2).
#include "commands/commands.h"
#include "coord/coord.h"
#include "gfx/gfx.h"

namespace penscope {

void hpgl2_initialise(Run& run) {
  Hpgl2State& hs = run.hpgl2_state;
  hpgl2_defaults(run);
  hs.width_relative = false;
  reset_pen_widths(run);
  reset_pen_colours(run);
  hs.raster_patterns.fill(RasterPattern{});
  apply_pen_width(run);
}

void hpgl2_defaults(Run& run) {
  Hpgl2State& hs = run.hpgl2_state;
  hs.polygon_mode = false;
  hs.terminator_drawn = false;
  run.kernel.polygon.clear();
  hs.line_attributes = LineAttributes{};
  hs.user_line_types.fill(UserLineType{});
  apply_pen_width(run);
}

}  // namespace penscope
