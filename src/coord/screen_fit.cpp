// The mapping of plotter and user units onto the screen: the paper's share of the
// normalised space, and the kernel window that makes P1 and P2 stand for the user range.
#include <algorithm>
#include <cmath>

#include "coord/coord.h"
#include "gfx/gfx.h"

namespace penscope {

void set_user_window(Run& run, double xmin, double xmax, double ymin, double ymax) {
  PlotterState& ps = run.plotter;
  // The paper's rectangle in the frame's coordinates (turned only by HP-GL/2's RO).
  Point clip_min, clip_max;
  frame_hard_clip(run, clip_min, clip_max);
  const double hcw = clip_max.x - clip_min.x;
  const double hch = clip_max.y - clip_min.y;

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
  const double wx1 = xmin - (ps.p1.x - clip_min.x) * kx;
  const double wx2 = wx1 + kx * hcw;
  const double wy1 = ymin - (ps.p1.y - clip_min.y) * ky;
  const double wy2 = wy1 + ky * hch;

  // The sign follows the user range, not the order of P1 and P2.
  ps.user_per_plu.x = ps.p2.x < ps.p1.x ? -kx : kx;
  ps.user_per_plu.y = ps.p2.y < ps.p1.y ? -ky : ky;
  ps.user_window = {xmin, xmax, ymin, ymax};

  run.kernel.gfx_set_window_turned(wx1, wx2, wy1, wy2, run.hpgl2_state.rotation / 90);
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
  if (run.hpgl2) apply_pen_width(run);
}

bool apply_pen_width(Run& run) {
  const PlotterState& ps = run.plotter;
  const Hpgl2State& hs = run.hpgl2_state;
  StrokePen& pen = run.kernel.stroke_pen;
  pen.active = run.hpgl2;
  pen.attributes = hs.line_attributes;
  const double width = hs.pen_width[static_cast<size_t>(hs.pen < 0 ? 0 : hs.pen)];
  double plu;
  if (hs.width_relative) {
    const double dx = ps.p2.x - ps.p1.x, dy = ps.p2.y - ps.p1.y;
    plu = width * 0.01 * std::sqrt(dx * dx + dy * dy);
  } else {
    plu = width * kPlotterUnitsPerMillimetre;
  }
  if (!(plu > 0)) plu = 0;  // the thinnest line
  // A wider pen would look no different on any paper.
  const bool clamped = plu > kWidestPenMillimetres * kPlotterUnitsPerMillimetre;
  if (clamped) plu = kWidestPenMillimetres * kPlotterUnitsPerMillimetre;
  // Plotter units are the paper's, unturned: the plot area spans the hard-clip rectangle.
  const Rect& area = run.kernel.state().plot_area;
  const double hcw = ps.hard_clip_max.x - ps.hard_clip_min.x;
  const double hch = ps.hard_clip_max.y - ps.hard_clip_min.y;
  pen.radius_x = plu / 2 * ((area.x_max - area.x_min) / hcw);
  pen.radius_y = plu / 2 * ((area.y_max - area.y_min) / hch);
  return clamped;
}

}  // namespace penscope
