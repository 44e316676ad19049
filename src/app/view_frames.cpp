// Frames with one scale in plotter units on both axes: the paper on a --size display, and the
// part of a page the window is zoomed in on.
#include <cmath>

#include "app/live_views.h"

namespace penscope {
namespace {

bool finite_and_positive(double v) { return std::isfinite(v) && v > 0; }

bool usable(const DeviceTransform& v) {
  return finite_and_positive(v.pixels_per_ndc_x) && finite_and_positive(v.pixels_per_ndc_y) &&
         std::isfinite(v.pixel_x_at_zero) && std::isfinite(v.pixel_y_at_zero);
}

}  // namespace

std::optional<NdcPerPlotterUnit> ndc_per_plotter_unit(const Run& run) {
  // The hard-clip rectangle fills the plot area.
  const GraphicsState& g = run.kernel.state();
  const PlotterState& ps = run.plotter;
  const NdcPerPlotterUnit n{(g.plot_area.x_max - g.plot_area.x_min) / (ps.hard_clip_max.x - ps.hard_clip_min.x),
                            (g.plot_area.y_max - g.plot_area.y_min) / (ps.hard_clip_max.y - ps.hard_clip_min.y)};
  if (!finite_and_positive(n.x) || !finite_and_positive(n.y)) return std::nullopt;
  return n;
}

std::optional<DeviceTransform> square_frame(const SquareFrameRequest& r) {
  // Pixels per plotter unit across; down, as many as keep the same length on the screen.
  const double across = std::min(r.columns / r.width, r.pixel_aspect * r.rows / r.height);
  const double down = across / r.pixel_aspect;
  DeviceTransform v;
  v.pixels_per_ndc_x = across / r.scale.x;
  v.pixels_per_ndc_y = down / r.scale.y;
  v.pixel_x_at_zero = r.columns / 2 - v.pixels_per_ndc_x * r.centre_x;
  v.pixel_y_at_zero = r.rows / 2 - v.pixels_per_ndc_y * r.centre_y;
  if (!usable(v)) return std::nullopt;
  return v;
}

DeviceTransform paper_frame_on_display(const Run& run) {
  const GraphicsState& g = run.kernel.state();
  const std::optional<NdcPerPlotterUnit> scale = ndc_per_plotter_unit(run);
  if (!scale) return run.kernel.screen_device();
  const Rect& a = g.plot_area;
  const std::optional<DeviceTransform> v =
      square_frame({(a.x_max - a.x_min) / scale->x, (a.y_max - a.y_min) / scale->y, a.x_min / 2 + a.x_max / 2,
                    a.y_min / 2 + a.y_max / 2, *scale, static_cast<double>(g.device_x_max),
                    static_cast<double>(g.device_y_max), 1.0});
  return v ? *v : run.kernel.screen_device();
}

DeviceTransform zoomed_frame(const DeviceTransform& frame, double factor, double x, double y) {
  DeviceTransform v = frame;
  v.pixels_per_ndc_x = frame.pixels_per_ndc_x * factor;
  v.pixels_per_ndc_y = frame.pixels_per_ndc_y * factor;
  v.pixel_x_at_zero = x - (x - frame.pixel_x_at_zero) * factor;
  v.pixel_y_at_zero = y - (y - frame.pixel_y_at_zero) * factor;
  return usable(v) ? v : frame;
}

DeviceTransform panned_frame(const DeviceTransform& frame, double dx, double dy) {
  DeviceTransform v = frame;
  v.pixel_x_at_zero = frame.pixel_x_at_zero + dx;
  v.pixel_y_at_zero = frame.pixel_y_at_zero + dy;
  return usable(v) ? v : frame;
}

}  // namespace penscope
