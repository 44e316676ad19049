// The device transform and the limits that clip: where the normalised space lands on the
// screen, and which rectangle lines and fills are cut to.
#include <algorithm>
#include <cmath>

#include "gfx/gfx.h"

namespace penscope {

namespace {

constexpr Rect kWholePlane{-INFINITY, INFINITY, -INFINITY, INFINITY};

}  // namespace

void Kernel::gfx_set_device(const DeviceTransform& device, ClipLimits limits) {
  g.device = device;
  clip_limits_ = limits;
  // The screen's own transform keeps the plotter's limits on the screen; any other may
  // reach past it (the window zoomed in on a page).
  const DeviceTransform own = screen_device();
  guarded_ = limits == ClipLimits::window_only || device.pixels_per_ndc_x != own.pixels_per_ndc_x ||
             device.pixels_per_ndc_y != own.pixels_per_ndc_y || device.pixel_x_at_zero != own.pixel_x_at_zero ||
             device.pixel_y_at_zero != own.pixel_y_at_zero;
  if (guarded_) {
    // The pixel-centre rectangle of the screen, in normalised units.
    const DeviceTransform& d = device;
    const double right = g.device_x_max, top = g.device_y_max;
    screen_ = {(0 - d.pixel_x_at_zero) / d.pixels_per_ndc_x, (right - d.pixel_x_at_zero) / d.pixels_per_ndc_x,
               (0 - d.pixel_y_at_zero) / d.pixels_per_ndc_y, (top - d.pixel_y_at_zero) / d.pixels_per_ndc_y};
  }
  if (limits == ClipLimits::window_only) {
    g.active_clip = kWholePlane;
  } else {
    // The plotter's limits as the active units hold them; coord's set_device applies the
    // input window again after this.
    g.active_clip = g.user_units == 1 && g.clip_enabled != 0 ? g.clip_rect : g.plot_area;
  }
  if (guarded_) set_guarded_clip();
  convert_dashes();
}

void Kernel::set_guarded_clip() {
  const Rect& c = g.active_clip;
  guarded_clip_ = {std::max(c.x_min, screen_.x_min), std::min(c.x_max, screen_.x_max),
                   std::max(c.y_min, screen_.y_min), std::min(c.y_max, screen_.y_max)};
}

// Like gfx_set_clip, through the active window from the viewport's edge, but not bounded by
// the plot area.
void Kernel::gfx_set_window_clip(double x_min, double x_max, double y_min, double y_max) {
  if (clip_limits_ != ClipLimits::window_only) return;
  if (g.frame_turn != 0) {  // HP-GL/2's RO
    g.active_clip = turned_rect(x_min, x_max, y_min, y_max);
  } else {
    g.active_clip = {(x_min - g.window_x_min) * g.scale_x + g.viewport.x_min,
                     (x_max - g.window_x_min) * g.scale_x + g.viewport.x_min,
                     (y_min - g.window_y_min) * g.scale_y + g.viewport.y_min,
                     (y_max - g.window_y_min) * g.scale_y + g.viewport.y_min};
  }
  set_guarded_clip();
}

void Kernel::gfx_clear_window_clip() {
  if (clip_limits_ != ClipLimits::window_only) return;
  g.active_clip = kWholePlane;
  set_guarded_clip();
}

}  // namespace penscope
