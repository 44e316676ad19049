// The fill anchor, and the point conversions between user and plotter units that the
// hatching and the input window share.
#include <algorithm>

#include "coord/coord.h"

namespace penscope {

void user_to_plu(const Run& run, double& x, double& y) {
  const PlotterState& ps = run.plotter;
  x = (x - ps.user_window.xmin) / ps.user_per_plu.x + std::min(ps.p1.x, ps.p2.x);
  y = (y - ps.user_window.ymin) / ps.user_per_plu.y + std::min(ps.p1.y, ps.p2.y);
}

void plu_to_user(const Run& run, double& x, double& y) {
  const PlotterState& ps = run.plotter;
  x = (x - std::min(ps.p1.x, ps.p2.x)) * ps.user_per_plu.x + ps.user_window.xmin;
  y = (y - std::min(ps.p1.y, ps.p2.y)) * ps.user_per_plu.y + ps.user_window.ymin;
}

void set_fill_anchor(Run& run, double x, double y) {
  FillAnchor& anchor = run.plotter.fill_anchor;
  anchor.user_x = x;
  anchor.user_y = y;
  anchor.units = run.plotter.scaling_on == 1 ? 2 : 1;
  update_fill_anchor(run);
}

// An anchor given in user units follows later changes of the scaling; one given in
// plotter units stays put.
void update_fill_anchor(Run& run) {
  FillAnchor& anchor = run.plotter.fill_anchor;
  anchor.plu_x = anchor.user_x;
  anchor.plu_y = anchor.user_y;
  if (anchor.units == 2) user_to_plu(run, anchor.plu_x, anchor.plu_y);
}

}  // namespace penscope
