// A fit frame chosen for the drawing: where the normalised space lands on the screen, the input
// window that still clips, and the extent a measuring fit frame collects.
#include <algorithm>
#include <cmath>

#include "gfx/gfx.h"

namespace penscope {

void Kernel::gfx_set_fit_frame(FitFrame* v) {
  fit_frame = v;
  if (v && !v->measuring) {
    // The pixel-centre rectangle of the screen, in normalised units: lines are clipped to it
    // so that their pixels stay within 16 bits however far the fit frame is zoomed.
    const double right = g.device_x_max, top = g.device_y_max;
    v->screen = {(0 - v->pixel_x_at_zero) / v->pixels_per_ndc_x, (right - v->pixel_x_at_zero) / v->pixels_per_ndc_x,
                 (0 - v->pixel_y_at_zero) / v->pixels_per_ndc_y, (top - v->pixel_y_at_zero) / v->pixels_per_ndc_y};
  }
  convert_dashes();
}

// Like gfx_set_clip, through the active window from the viewport's edge, but not bounded by
// the plot area.
void Kernel::gfx_set_fit_clip(double x_min, double x_max, double y_min, double y_max) {
  if (!fit_frame) return;
  fit_frame->input_window_on = true;
  if (g.frame_turn != 0) {  // HP-GL/2's RO
    fit_frame->input_window = turned_rect(x_min, x_max, y_min, y_max);
    return;
  }
  fit_frame->input_window = {(x_min - g.window_x_min) * g.scale_x + g.viewport.x_min,
                        (x_max - g.window_x_min) * g.scale_x + g.viewport.x_min,
                        (y_min - g.window_y_min) * g.scale_y + g.viewport.y_min,
                        (y_max - g.window_y_min) * g.scale_y + g.viewport.y_min};
  fit_frame->input_window_on = true;
}

void Kernel::gfx_clear_fit_clip() {
  if (fit_frame) fit_frame->input_window_on = false;
}

void Kernel::measure_box(Rect box) {
  if (fit_frame->input_window_on) {
    const Rect& w = fit_frame->input_window;
    box = {std::max(box.x_min, w.x_min), std::min(box.x_max, w.x_max), std::max(box.y_min, w.y_min),
           std::min(box.y_max, w.y_max)};
  }
  if (!(box.x_min <= box.x_max && box.y_min <= box.y_max)) return;
  extend_extent(box.x_min, box.y_min);
  extend_extent(box.x_max, box.y_max);
}

void Kernel::extend_extent(double x, double y) {
  FitFrame& v = *fit_frame;
  if (!v.inked) {
    v.extent = {x, x, y, y};
    v.inked = true;
    return;
  }
  v.extent.x_min = std::min(v.extent.x_min, x);
  v.extent.x_max = std::max(v.extent.x_max, x);
  v.extent.y_min = std::min(v.extent.y_min, y);
  v.extent.y_max = std::max(v.extent.y_max, y);
}

bool Kernel::gfx_measure_rect(double x0, double y0, double x1, double y1, int16_t colour) {
  if (!fit_frame || !fit_frame->measuring) return false;
  if (colour <= 0) return true;  // the background's colour shows nothing on an empty page
  double ax, ay, bx, by;
  world_to_ndc(x0, y0, ax, ay);
  world_to_ndc(x1, y1, bx, by);
  rotate(ax, ay);
  rotate(bx, by);
  if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return true;
  Rect r{std::min(ax, bx), std::max(ax, bx), std::min(ay, by), std::max(ay, by)};
  if (fit_frame->input_window_on) {
    const Rect& w = fit_frame->input_window;
    r = {std::max(r.x_min, w.x_min), std::min(r.x_max, w.x_max), std::max(r.y_min, w.y_min),
         std::min(r.y_max, w.y_max)};
    if (r.x_min > r.x_max || r.y_min > r.y_max) return true;
  }
  extend_extent(r.x_min, r.y_min);
  extend_extent(r.x_max, r.y_max);
  return true;
}

}  // namespace penscope
