// The mapping of plotter and user units onto the screen: the paper's share of the
// normalised space, and the kernel window that makes P1 and P2 stand for the user range.
#include <algorithm>

#include "coord/coord.h"
#include "gfx/gfx.h"

namespace penscope {

void set_user_window(Run& run, double xmin, double xmax, double ymin, double ymax) {
  PlotterState& ps = run.plotter;
  const double hcw = ps.hard_clip_max.x - ps.hard_clip_min.x;
  const double hch = ps.hard_clip_max.y - ps.hard_clip_min.y;

  // P1 = P2 on an axis would divide by zero; a width of 1 keeps the mapping finite.
  double pw = ps.p2.x - ps.p1.x;
  double ph = ps.p2.y - ps.p1.y;
  if (pw == 0) pw = 1;
  if (ph == 0) ph = 1;

  double kx = (xmax - xmin) / pw;
  double ky = (ymax - ymin) / ph;
  // With P1 and P2 on one line the user range on that axis is empty too (plotter units),
  // and a factor of 0 would shrink the kernel window to nothing: nothing could be drawn
  // until P1 or P2 moved. A user unit stays a plotter unit there instead.
  if (kx == 0) kx = 1;
  if (ky == 0) ky = 1;

  // The kernel window is the whole hard-clip rectangle, expressed in user units.
  const double wx1 = xmin - (ps.p1.x - ps.hard_clip_min.x) * kx;
  const double wx2 = wx1 + kx * hcw;
  const double wy1 = ymin - (ps.p1.y - ps.hard_clip_min.y) * ky;
  const double wy2 = wy1 + ky * hch;

  // The sign follows the user range, not the order of P1 and P2.
  ps.user_per_plu.x = ps.p2.x < ps.p1.x ? -kx : kx;
  ps.user_per_plu.y = ps.p2.y < ps.p1.y ? -ky : ky;
  ps.user_window = {xmin, xmax, ymin, ymax};

  run.kernel.gfx_set_window(wx1, wx2, wy1, wy2);
  reapply_input_window(run);
}

void reapply_input_window(Run& run) {
  const PlotterState& ps = run.plotter;
  if (ps.input_window_on)
    apply_input_window(run, ps.input_window.x1, ps.input_window.x2, ps.input_window.y1, ps.input_window.y2);
  else
    apply_input_window(run, ps.user_window.xmin, ps.user_window.xmax, ps.user_window.ymin, ps.user_window.ymax);
}

void set_plotter_unit_window(Run& run) {
  const PlotterState& ps = run.plotter;
  set_user_window(run, std::min(ps.p1.x, ps.p2.x), std::max(ps.p1.x, ps.p2.x),
                  std::min(ps.p1.y, ps.p2.y), std::max(ps.p1.y, ps.p2.y));
}

void fit_paper_to_screen(Run& run) {
  PlotterState& ps = run.plotter;
  const double screen_aspect = GraphicsState::ndc_x_max / GraphicsState::ndc_y_max;
  const double paper_aspect = ps.paper_mils.x / ps.paper_mils.y;

  double width, height;
  if (paper_aspect < screen_aspect) {
    height = GraphicsState::ndc_y_max;
    width = paper_aspect * GraphicsState::ndc_y_max;
  } else {
    width = GraphicsState::ndc_x_max;
    height = GraphicsState::ndc_x_max / paper_aspect;
  }
  run.kernel.gfx_set_plot_area(0.0, width, 0.0, height);

  set_plotter_unit_window(run);
  ps.unscaled_limits = {ps.p1.x, ps.p1.y, ps.p2.x, ps.p2.y};
}

}  // namespace penscope
