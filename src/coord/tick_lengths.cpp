// Tick lengths: kept as percentages and as plotter units worked out from P1 and P2.
#include <algorithm>
#include <cmath>

#include "coord/coord.h"

namespace penscope {

void set_tick_lengths(Run& run, double positive, double negative) {
  PlotterState& ps = run.plotter;
  positive = std::max(std::min(positive, 100.0), -100.0);
  negative = std::max(std::min(negative, 100.0), -100.0);
  ps.tick_percent = {positive, negative};
  const double width = std::fabs(ps.p2.x - ps.p1.x);
  const double height = std::fabs(ps.p2.y - ps.p1.y);
  ps.tick_length.pos_x = width * positive * 0.01;
  ps.tick_length.pos_y = height * positive * 0.01;
  ps.tick_length.neg_x = width * negative * 0.01;
  ps.tick_length.neg_y = height * negative * 0.01;
}

void reapply_tick_lengths(Run& run) {
  set_tick_lengths(run, run.plotter.tick_percent.positive, run.plotter.tick_percent.negative);
}

}  // namespace penscope
