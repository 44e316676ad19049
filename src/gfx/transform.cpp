// World units -> normalised units -> pixels: the plot area, the user window, the clip
// rectangle, the current point and the point queries.
#include <cmath>

#include "core/convert.h"
#include "gfx/gfx.h"
#include "gfx/raster/raster.h"

namespace penscope {

namespace {

// min(value, hi) then max(that, lo), as the kernel has always clamped; a NaN ends up at hi.
double clamp_to(double value, double lo, double hi) {
  const double upper = value < hi ? value : hi;
  return upper > lo ? upper : lo;
}

bool outside(const Rect& r, double x, double y) {
  return x < r.x_min || x > r.x_max || y < r.y_min || y > r.y_max;
}

}  // namespace

void Kernel::gfx_set_plot_area(double x_min, double x_max, double y_min, double y_max) {
  x_min = clamp_to(x_min, 0.0, GraphicsState::ndc_x_max);
  x_max = clamp_to(x_max, 0.0, GraphicsState::ndc_x_max);
  y_min = clamp_to(y_min, 0.0, GraphicsState::ndc_y_max);
  y_max = clamp_to(y_max, 0.0, GraphicsState::ndc_y_max);
  const double w = x_max - x_min;
  const double h = y_max - y_min;

  // The active scale follows the area's size, whichever kind of units is active.
  g.scale_x = g.scale_x * w / (g.plot_area.x_max - g.plot_area.x_min);
  g.user_scale_x = g.scale_x;
  g.scale_y = g.scale_y * h / (g.plot_area.y_max - g.plot_area.y_min);
  g.user_scale_y = g.scale_y;

  const Rect area{x_min, x_max, y_min, y_max};
  g.viewport = area;
  g.plot_area = area;
  g.clip_rect = area;
  g.clip_enabled = 0;

  g.rotation_sin = 0;
  g.rotation_cos = 1;
  g.rotation_centre_x = x_min;
  g.rotation_centre_y = y_min;
  g.frame_turn = 0;

  const double aspect = w / h;
  const double shorter = aspect < 1 ? w : h;
  g.default_scale = shorter * 0.01;

  if (g.user_units == 1)
    gfx_use_user_units();
  else
    gfx_use_default_units();
}

void Kernel::gfx_set_window(double x_min, double x_max, double y_min, double y_max) {
  g.scale_x = g.user_scale_x = (g.viewport.x_max - g.viewport.x_min) / (x_max - x_min);
  g.scale_y = g.user_scale_y = (g.viewport.y_max - g.viewport.y_min) / (y_max - y_min);
  g.window_x_min = g.user_window_x_min = x_min;
  g.window_y_min = g.user_window_y_min = y_min;
  g.rotation_cos = 1;
  g.rotation_sin = 0;
  g.rotation_centre_x = g.viewport.x_min;
  g.rotation_centre_y = g.viewport.y_min;
  g.frame_turn = 0;
  gfx_use_user_units();
}

// The window is mapped onto the viewport with its sides exchanged after an odd number of
// quarter turns, from the viewport's lower-left corner; the frame rotation then turns that
// about the centre that puts it back onto the viewport.
void Kernel::gfx_set_window_turned(double x_min, double x_max, double y_min, double y_max, int quarter_turns) {
  const int q = ((quarter_turns % 4) + 4) % 4;
  if (q == 0) {
    gfx_set_window(x_min, x_max, y_min, y_max);
    return;
  }
  const Rect& v = g.viewport;
  const double w = v.x_max - v.x_min, h = v.y_max - v.y_min;
  const bool sideways = q != 2;
  g.scale_x = g.user_scale_x = (sideways ? h : w) / (x_max - x_min);
  g.scale_y = g.user_scale_y = (sideways ? w : h) / (y_max - y_min);
  g.window_x_min = g.user_window_x_min = x_min;
  g.window_y_min = g.user_window_y_min = y_min;
  switch (q) {
    case 1:
      g.rotation_cos = 0;
      g.rotation_sin = 1;
      g.rotation_centre_x = v.x_min + w / 2;
      g.rotation_centre_y = v.y_min + w / 2;
      break;
    case 2:
      g.rotation_cos = -1;
      g.rotation_sin = 0;
      g.rotation_centre_x = v.x_min + w / 2;
      g.rotation_centre_y = v.y_min + h / 2;
      break;
    default:
      g.rotation_cos = 0;
      g.rotation_sin = -1;
      g.rotation_centre_x = v.x_min + h / 2;
      g.rotation_centre_y = v.y_min + h / 2;
      break;
  }
  g.frame_turn = static_cast<int16_t>(q);
  gfx_use_user_units();
}

void Kernel::gfx_set_clip(double x_min, double x_max, double y_min, double y_max) {
  // Through the active window, but from the viewport's edge and without rotation.
  const Rect& a = g.plot_area;
  if (g.frame_turn != 0) {
    set_turned_clip(x_min, x_max, y_min, y_max);
    return;
  }
  Rect clip;
  clip.x_min = clamp_to((x_min - g.window_x_min) * g.scale_x + g.viewport.x_min, a.x_min, a.x_max);
  clip.x_max = clamp_to((x_max - g.window_x_min) * g.scale_x + g.viewport.x_min, a.x_min, a.x_max);
  clip.y_min = clamp_to((y_min - g.window_y_min) * g.scale_y + g.viewport.y_min, a.y_min, a.y_max);
  clip.y_max = clamp_to((y_max - g.window_y_min) * g.scale_y + g.viewport.y_min, a.y_min, a.y_max);
  g.clip_rect = clip;
  plotter_clip(clip);
  g.clip_enabled = 1;
}

Rect Kernel::turned_rect(double x_min, double x_max, double y_min, double y_max) const {
  const double nx_min = (x_min - g.window_x_min) * g.scale_x + g.viewport.x_min;
  const double nx_max = (x_max - g.window_x_min) * g.scale_x + g.viewport.x_min;
  const double ny_min = (y_min - g.window_y_min) * g.scale_y + g.viewport.y_min;
  const double ny_max = (y_max - g.window_y_min) * g.scale_y + g.viewport.y_min;
  const double cx = g.rotation_centre_x, cy = g.rotation_centre_y;
  switch (g.frame_turn) {
    case 1:  // (X, Y) -> (cx - (Y - cy), cy + (X - cx))
      return {cx - (ny_max - cy), cx - (ny_min - cy), cy + (nx_min - cx), cy + (nx_max - cx)};
    case 2:  // (X, Y) -> (2 cx - X, 2 cy - Y)
      return {cx - (nx_max - cx), cx - (nx_min - cx), cy - (ny_max - cy), cy - (ny_min - cy)};
    case 3:  // (X, Y) -> (cx + (Y - cy), cy - (X - cx))
      return {cx + (ny_min - cy), cx + (ny_max - cy), cy - (nx_max - cx), cy - (nx_min - cx)};
    default:
      return {nx_min, nx_max, ny_min, ny_max};
  }
}

// The clip rectangle of a turned frame: its corners turned with the frame, each side taking
// the place the turn gives it, so that an inverted rectangle stays inverted.
void Kernel::set_turned_clip(double x_min, double x_max, double y_min, double y_max) {
  const Rect t = turned_rect(x_min, x_max, y_min, y_max);
  const Rect& a = g.plot_area;
  Rect clip;
  clip.x_min = clamp_to(t.x_min, a.x_min, a.x_max);
  clip.x_max = clamp_to(t.x_max, a.x_min, a.x_max);
  clip.y_min = clamp_to(t.y_min, a.y_min, a.y_max);
  clip.y_max = clamp_to(t.y_max, a.y_min, a.y_max);
  g.clip_rect = clip;
  plotter_clip(clip);
  g.clip_enabled = 1;
}

void Kernel::gfx_use_default_units() {
  g.user_units = 0;
  plotter_clip(g.plot_area);
  g.origin_x = g.plot_area.x_min;
  g.origin_y = g.plot_area.y_min;
  g.scale_x = g.scale_y = g.default_scale;
  g.window_x_min = g.window_y_min = 0;
}

void Kernel::gfx_use_user_units() {
  g.user_units = 1;
  g.origin_x = g.viewport.x_min;
  g.origin_y = g.viewport.y_min;
  if (g.clip_enabled != 0) plotter_clip(g.clip_rect);
  g.scale_x = g.user_scale_x;
  g.scale_y = g.user_scale_y;
  g.window_x_min = g.user_window_x_min;
  g.window_y_min = g.user_window_y_min;
}

void Kernel::gfx_move(double x, double y) {
  g.kernel_pen_down = 0;
  if (room_->pending_cap.waiting) gfx_finish_strokes();
  double nx, ny;
  world_to_ndc(x, y, nx, ny);
  g.current_x = g.reference_x = nx;
  g.current_y = g.reference_y = ny;
  if (polygon.recording && polygon.record_moves) {
    rotate(nx, ny);
    polygon.add(nx, ny, false);
  }
}

int16_t Kernel::gfx_where(double& x, double& y) const {
  const double cx = g.current_x, cy = g.current_y;
  if (g.user_units == 1) {
    x = (cx - g.viewport.x_min) / g.scale_x + g.window_x_min;
    y = (cy - g.viewport.y_min) / g.scale_y + g.window_y_min;
  } else {
    x = (cx - g.plot_area.x_min) / g.default_scale;
    y = (cy - g.plot_area.y_min) / g.default_scale;
  }
  if (outside(g.plot_area, cx, cy)) return 0;
  if (outside(g.clip_rect, cx, cy)) return 1;
  return 2;
}

int16_t Kernel::gfx_world_to_pixel(double x, double y, int16_t& column, int16_t& row) const {
  double nx, ny;
  world_to_ndc(x, y, nx, ny);
  rotate(nx, ny);
  const double fx = g.device.pixels_per_ndc_x * nx + g.device.pixel_x_at_zero + 0.5;
  const double fy = g.device.pixels_per_ndc_y * ny + g.device.pixel_y_at_zero + 0.5;
  // Written so that a NaN counts as out of range too.
  if (!(fx >= -32767.0 && fx <= 32767.0 && fy >= -32767.0 && fy <= 32767.0)) {
    column = 0;
    row = 0;
    return -1;
  }
  column = truncate_to<int16_t>(fx);
  // Far below the screen the row passes 32767; it saturates rather than wrapping to a
  // row above the screen.
  row = truncate_to<int16_t>(static_cast<double>(g.device_y_max - truncate_to<int>(fy)));
  return 0;
}

void Kernel::gfx_use_degrees() { g.angles_in_degrees = 1; }

void Kernel::gfx_pen_up() {
  g.kernel_pen_down = 0;
  if (room_->pending_cap.waiting) gfx_finish_strokes();
}

}  // namespace penscope
