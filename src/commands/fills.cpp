// FT and AC, and the fills of RA and RR: solid rows of pixels, or parallel hatch lines on a
// grid through the anchor corner.
#include <algorithm>
#include <cmath>
#include <utility>

#include "commands/commands.h"
#include "coord/coord.h"
#include "gfx/gfx.h"

namespace penscope {

namespace {

bool valid_fill_type(double type) { return (type >= 1 && type <= 4) || (type >= 10 && type <= 11); }

// One hatch line, given in plotter units.
void hatch_line(Run& run, double ax, double ay, double bx, double by) {
  if (run.plotter.scaling_on == 1) {
    plu_to_user(run, ax, ay);
    plu_to_user(run, bx, by);
  }
  run.kernel.gfx_move(ax, ay);
  run.kernel.gfx_draw(bx, by);
}

// Lines that cross the rectangle from a vertical edge to the other (angles below 45 and
// above 135 degrees): line k starts at x `from`, y = top - k * dy, and ends at x `to`, `rise`
// higher; t is the slope. Clipping uses the unclipped start for both ends.
void shallow_hatch(Run& run, double y0, double y1, double from, double to, double t, double rise, double top,
                   double dy) {
  for (int k = 0; k < kMaxHatchLines; ++k) {
    double ax = from, ay = top - k * dy;
    double bx = to, by = ay + rise;
    if (!(by > y0)) return;
    if (by > y1) {
      bx = ax + (y1 - ay) / t;
      by = y1;
    }
    if (ay < y0) {
      ax = ax + (y0 - ay) / t;
      ay = y0;
    }
    hatch_line(run, ax, ay, bx, by);
  }
}

// Lines that cross the rectangle from a horizontal edge to the other (45 to 135 degrees):
// line k starts at y `from`, x = right - k * dx, and ends at y `to`, `run_x` further right;
// c is the cotangent of the angle.
void steep_hatch(Run& run, double x0, double x1, double from, double to, double c, double run_x, double right,
                 double dx) {
  for (int k = 0; k < kMaxHatchLines; ++k) {
    double ax = right - k * dx, ay = from;
    double bx = ax + run_x, by = to;
    if (!(bx > x0)) return;
    if (bx > x1) {
      by = ay + (x1 - ax) / c;
      bx = x1;
    }
    if (ax < x0) {
      ay = ay + (x0 - ax) / c;
      ax = x0;
    }
    hatch_line(run, ax, ay, bx, by);
  }
}

// The first line of a family: the highest (or rightmost) grid line whose start is not
// beyond `edge`, the grid passing through `through` with step `step`.
double first_grid_line(double edge, double through, double step) {
  double first = edge - std::fmod(edge - through, step);
  if (first > edge) first -= step;
  return first;
}

}  // namespace

void fill_type_handler(Run& run, int16_t scaling_on) {
  PlotterState& ps = run.plotter;
  double type;
  if (!get_val(run, type)) {
    ps.fill_type = 0;
    return;
  }
  if (!valid_fill_type(type)) {  // dropped silently, with all its parameters
    double ignored;
    while (get_val(run, ignored)) {
    }
    return;
  }
  double spacing = 0, angle = 0;
  const bool has_spacing = get_val(run, spacing) != 0;
  const bool has_angle = has_spacing && get_val(run, angle) != 0;

  const int n = truncate_to<int>(type);
  const int index = n <= 4 ? n - 1 : n - 6;  // FT 1..4 are 0..3, FT 10 and 11 are 4 and 5
  ps.fill_type = static_cast<int16_t>(index);
  // FT 10's shading level and FT 11's pattern, which only HP-GL/2's fills (--hpgl2) use.
  if ((index == 4 || index == 5) && has_spacing) ps.fill_params[index].spacing = spacing;
  // Only the hatch types keep a spacing and an angle, each its own.
  if ((index != 2 && index != 3) || !has_spacing) return;
  FillParams& params = ps.fill_params[index];
  if (spacing == 0) {
    params.spacing_mode = 0;
  } else if (scaling_on == 1) {
    params.spacing_mode = 2;
    params.spacing_user = spacing;
    params.spacing = spacing / ps.user_per_plu.x;
  } else {
    params.spacing_mode = 1;
    params.spacing = spacing;
  }
  if (has_angle) params.angle = angle;
}

void anchor_corner_handler(Run& run) {
  double x = 0, y = 0;
  get_xy(run, x, y);  // whatever was read stands; the rest stays 0
  set_fill_anchor(run, x, y);
}

void fill_rect(Run& run, double x0, double y0, double x1, double y1) {
  const PlotterState& ps = run.plotter;
  switch (ps.fill_type) {
    case 0:
    case 1:
      solid_fill_rect(run, x0, y0, x1, y1);
      return;
    case 2:
    case 3: {
      const FillParams& params = ps.fill_params[ps.fill_type];
      double spacing = params.spacing;
      if (params.spacing_mode == 0) {  // 1% of the P1-P2 distance
        const double dx = ps.p2.x - ps.p1.x, dy = ps.p2.y - ps.p1.y;
        spacing = 0.01 * std::sqrt(dx * dx + dy * dy);
      }
      if (ps.scaling_on == 1) {
        user_to_plu(run, x0, y0);
        user_to_plu(run, x1, y1);
      }
      hatch_rect(run, x0, y0, x1, y1, spacing, params.angle);
      if (ps.fill_type == 3) hatch_rect(run, x0, y0, x1, y1, spacing, params.angle + 90);
      return;
    }
    default:  // FT 10 and FT 11 leave the outline alone, unless HP-GL/2 draws them (--hpgl2)
      if (run.hpgl2) hpgl2_fill_rect(run, x0, y0, x1, y1);
      return;
  }
}

void hatch_rect(Run& run, double x0, double y0, double x1, double y1, double spacing, double angle) {
  // A negative spacing hatches as its magnitude would; without a spacing there is no grid.
  const double s = std::fabs(spacing);
  if (!(s > 0)) return;
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  double a = std::fmod(angle, 180.0);
  if (a < 0) a += 180;
  if (a >= 180) a = 0;  // -tiny + 180 rounds to 180, the same family as 0
  const double theta = a * kRadiansPerDegree;
  const double anchor_x = run.plotter.fill_anchor.plu_x, anchor_y = run.plotter.fill_anchor.plu_y;

  Kernel& k = run.kernel;
  double hx, hy;
  k.gfx_where(hx, hy);
  // About how many lines cross the rectangle (at most a pass's limit).
  const double across = (x1 - x0) * std::fabs(std::sin(theta)) + (y1 - y0) * std::fabs(std::cos(theta));
  const BatchScope batch(k, across >= kBatchedHatchLines * s);

  if (a < 45) {  // left edge to right edge
    const double t = std::tan(theta);
    const double dy = s / std::cos(theta);
    const double top = first_grid_line(y1, t * (x0 - anchor_x) + anchor_y, dy);
    shallow_hatch(run, y0, y1, x0, x1, t, t * (x1 - x0), top, dy);
  } else if (a < 90) {  // bottom edge to top edge
    const double c = 1 / std::tan(theta);
    const double dx = s / std::sin(theta);
    const double right = first_grid_line(x1, c * (y0 - anchor_y) + anchor_x, dx);
    steep_hatch(run, x0, x1, y0, y1, c, c * (y1 - y0), right, dx);
  } else if (a <= 135) {  // top edge to bottom edge
    const double c = 1 / std::tan(theta);
    const double dx = s / std::sin(theta);
    const double right = first_grid_line(x1, c * (y1 - anchor_y) + anchor_x, dx);
    steep_hatch(run, x0, x1, y1, y0, c, -c * (y1 - y0), right, dx);
  } else {  // right edge to left edge, rising to the left
    const double t = std::tan(theta);
    const double dy = -s / std::cos(theta);
    const double top = first_grid_line(y1, t * (x1 - anchor_x) + anchor_y, dy);
    shallow_hatch(run, y0, y1, x1, x0, t, -(t * (x1 - x0)), top, dy);
  }

  k.gfx_move(hx, hy);
}

void solid_fill_rect(Run& run, double x0, double y0, double x1, double y1) {
  // The selected pen's colour, not the kernel's: pen 0 paints the background. The pixel box
  // of the plot's window, not the kernel's clip (see gfx_fill_rect).
  const PixelBox& box = run.plotter.iw_pixel_box;
  run.kernel.gfx_fill_rect(x0, y0, x1, y1, run.plotter.selected_colour, box.left, box.right, box.bottom, box.top);
}

}  // namespace penscope
