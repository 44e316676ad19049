// IW: the clip rectangle, never larger than the rectangle spanned by P1 and P2.
#include <algorithm>
#include <utility>

#include "coord/coord.h"
#include "gfx/gfx.h"

namespace penscope {

void input_window_handler(Run& run) {
  PlotterState& ps = run.plotter;
  double x1, y1, x2, y2;
  if (!get_val(run, x1)) {
    ps.input_window_on = 0;
    if (ps.scaling_on == 1)
      apply_input_window(run, ps.sc_limits.xmin, ps.sc_limits.xmax, ps.sc_limits.ymin, ps.sc_limits.ymax);
    else
      apply_input_window(run, ps.unscaled_limits.x1, ps.unscaled_limits.x2, ps.unscaled_limits.y1,
                         ps.unscaled_limits.y2);
    return;
  }
  if (!get_val(run, y1)) {
    diag_print(run, "Error: expecting y1 from IW instruction\n", Diag::message);
    return;
  }
  if (!get_xy(run, x2, y2)) {
    diag_print(run, "IW:  missing x2 or y2 argument\n", Diag::message);
    return;
  }
  if (x2 == x1 || y2 == y1) {
    diag_print(run, "Error: zero range in X or Y in SC instruction\n", Diag::message);
    return;
  }
  ps.input_window = {x1, y1, x2, y2};
  ps.input_window_on = 1;
  apply_input_window(run, x1, x2, y1, y2);
}

namespace {

// The pixels of the window's lower-left (x1, y1) and upper-right (x2, y2) corners as they
// lie on the screen: a frame turned by HP-GL/2's RO exchanges them on the turned axes.
void window_corner_pixels(const Kernel& k, double x1, double y1, double x2, double y2, int16_t& c1, int16_t& r1,
                          int16_t& c2, int16_t& r2) {
  k.gfx_world_to_pixel(x1, y1, c1, r1);
  k.gfx_world_to_pixel(x2, y2, c2, r2);
  const int turn = k.state().frame_turn;
  if (turn == 1 || turn == 2) std::swap(c1, c2);
  if (turn == 2 || turn == 3) std::swap(r1, r2);
}

// Under window-only limits (--fit) only a window the plot set clips, and only by its own
// corners, taking each other's roles as below; P1-P2 bounds nothing. The fill's pixel box
// follows: that window's, or the whole screen.
void apply_window_only(Run& run, double x1, double x2, double y1, double y2) {
  PlotterState& ps = run.plotter;
  Kernel& k = run.kernel;
  const int16_t x_max = static_cast<int16_t>(std::min<int>(k.state().device_x_max, 32767));
  const int16_t y_max = static_cast<int16_t>(std::min<int>(k.state().device_y_max, 32767));
  PixelBox& box = ps.iw_pixel_box;
  if (!ps.input_window_on) {
    k.gfx_clear_window_clip();
    box = {0, x_max, 0, y_max};
    return;
  }
  if (!(ps.p2.x > ps.p1.x)) std::swap(x1, x2);
  if (!(ps.p2.y > ps.p1.y)) std::swap(y1, y2);
  k.gfx_set_window_clip(x1, x2, y1, y2);
  int16_t c1, r1, c2, r2;
  window_corner_pixels(k, x1, y1, x2, y2, c1, r1, c2, r2);
  box.left = std::clamp<int16_t>(c1, 0, x_max);
  box.right = std::clamp<int16_t>(c2, 0, x_max);
  box.bottom = static_cast<int16_t>(y_max - std::clamp<int16_t>(r1, 0, y_max));
  box.top = static_cast<int16_t>(y_max - std::clamp<int16_t>(r2, 0, y_max));
}

}  // namespace

void apply_input_window(Run& run, double x1, double x2, double y1, double y2) {
  PlotterState& ps = run.plotter;
  const double given_x1 = x1, given_x2 = x2, given_y1 = y1, given_y2 = y2;
  Point p1 = ps.p1, p2 = ps.p2;
  if (ps.scaling_on == 1) {
    plu_to_user(run, p1.x, p1.y);
    plu_to_user(run, p2.x, p2.y);
  }

  // With P2 left of (or below) P1 the window's corners take each other's roles, so that
  // the rectangle comes out in the kernel's left-to-right order. The corners are not
  // sorted: a window beyond P1-P2 stays inverted and lets nothing through.
  if (ps.p2.x > ps.p1.x) {
    x1 = std::max(x1, p1.x);
    x2 = std::min(x2, p2.x);
  } else {
    const double old_x1 = x1;
    x1 = std::max(x2, p2.x);
    x2 = std::min(old_x1, p1.x);
  }
  if (ps.p2.y > ps.p1.y) {
    y1 = std::max(y1, p1.y);
    y2 = std::min(y2, p2.y);
  } else {
    const double old_y1 = y1;
    y1 = std::max(y2, p2.y);
    y2 = std::min(old_y1, p1.y);
  }

  Kernel& k = run.kernel;
  k.gfx_set_clip_is_plots_window(ps.input_window_on != 0);
  k.gfx_set_clip(x1, x2, y1, y2);
  if (k.clip_limits() == ClipLimits::window_only) {
    apply_window_only(run, given_x1, given_x2, given_y1, given_y2);
    return;
  }

  // The pixel box the solid fill clips against; rows count upward from the bottom.
  const int16_t x_max = static_cast<int16_t>(std::min<int>(k.state().device_x_max, 32767));
  const int16_t y_max = static_cast<int16_t>(std::min<int>(k.state().device_y_max, 32767));
  int16_t c1, r1, c2, r2;
  window_corner_pixels(k, x1, y1, x2, y2, c1, r1, c2, r2);
  PixelBox& box = ps.iw_pixel_box;
  box.left = std::clamp<int16_t>(c1, 0, x_max);
  box.right = std::clamp<int16_t>(c2, 0, x_max);
  box.bottom = static_cast<int16_t>(y_max - std::clamp<int16_t>(r1, 0, y_max));
  box.top = static_cast<int16_t>(y_max - std::clamp<int16_t>(r2, 0, y_max));
}

void set_device(Run& run, const DeviceTransform& device, ClipLimits limits) {
  run.kernel.gfx_set_device(device, limits);
  reapply_input_window(run);
}

}  // namespace penscope
