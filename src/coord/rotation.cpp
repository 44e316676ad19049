// RO (HP-GL/2, with --hpgl2): the coordinate system turned by quarter turns on the paper.
// The turned frame is shifted so that the paper lies at positive coordinates again: after
// RO 90 the x axis runs up the paper from its bottom edge, and the y axis runs leftward
// from its right edge. P1 and P2 keep their coordinates, so they move on the paper; the pen
// stays where it is on the paper.
#include "coord/coord.h"
#include "gfx/gfx.h"
#include "labels/labels.h"

namespace penscope {

namespace {

int quarter_turns(const Run& run) { return run.hpgl2_state.rotation / 90; }

}  // namespace

void frame_hard_clip(const Run& run, Point& min, Point& max) {
  const PlotterState& ps = run.plotter;
  if (quarter_turns(run) % 2 == 0) {
    min = ps.hard_clip_min;
    max = ps.hard_clip_max;
  } else {
    min = {ps.hard_clip_min.y, ps.hard_clip_min.x};
    max = {ps.hard_clip_max.y, ps.hard_clip_max.x};
  }
}

Point paper_to_frame(const Run& run, Point p) {
  const PlotterState& ps = run.plotter;
  const double sx = ps.hard_clip_min.x + ps.hard_clip_max.x;
  const double sy = ps.hard_clip_min.y + ps.hard_clip_max.y;
  switch (quarter_turns(run)) {
    case 1:
      return {p.y, sx - p.x};
    case 2:
      return {sx - p.x, sy - p.y};
    case 3:
      return {sy - p.y, p.x};
    default:
      return p;
  }
}

void rotation_handler(Run& run) {
  double value = 0;
  get_val(run, value);
  const int angle = truncate_to<int>(value);
  // Only the four quarter turns exist; any other angle is ignored.
  if (angle != 0 && angle != 90 && angle != 180 && angle != 270) return;
  Hpgl2State& hs = run.hpgl2_state;
  if (angle == hs.rotation) return;

  Kernel& k = run.kernel;
  const GraphicsState& g = k.state();
  // Where the pen and the reference point are on the paper.
  double cx = g.current_x, cy = g.current_y, rx = g.reference_x, ry = g.reference_y;
  k.rotate(cx, cy);
  k.rotate(rx, ry);

  hs.rotation = static_cast<int16_t>(angle);
  const UserWindow w = run.plotter.user_window;
  set_user_window(run, w.xmin, w.xmax, w.ymin, w.ymax);
  apply_char_size(run);

  k.unrotate(cx, cy);
  k.unrotate(rx, ry);
  k.gfx_set_current_ndc(cx, cy);
  k.gfx_set_reference_ndc(rx, ry);
  // last_position follows the pen into the new coordinates.
  k.gfx_where(run.plotter.last_position.x, run.plotter.last_position.y);
}

}  // namespace penscope
