// IP, IR, SC and PS: where the scaling points lie and what user units they stand for.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "coord/coord.h"
#include "gfx/gfx.h"
#include "labels/labels.h"

namespace penscope {

namespace {

// Every change of P1 or P2 returns to plotter units and re-derives the sizes kept
// relative to P1 and P2.
void scaling_points_changed(Run& run) {
  fit_paper_to_screen(run);
  apply_char_size(run);
  reapply_tick_lengths(run);
}

}  // namespace

void scaling_points_handler(Run& run, int relative) {
  PlotterState& ps = run.plotter;
  double v[4];
  int count = 0;
  while (count < 4 && get_val(run, v[count])) ++count;

  const Point old_p1 = ps.p1;
  Point clip_min, clip_max;
  frame_hard_clip(run, clip_min, clip_max);
  const double hcw = clip_max.x - clip_min.x;
  const double hch = clip_max.y - clip_min.y;
  // IR gives per cent of the hard-clip extents.
  auto place_x = [&](double value) { return relative ? clip_min.x + hcw * value * 0.01 : value; };
  auto place_y = [&](double value) { return relative ? clip_min.y + hch * value * 0.01 : value; };

  switch (count) {
    case 0:
      load_default_p1p2(run);
      break;
    case 1:
      return;
    case 2:
      ps.p1 = {place_x(v[0]), place_y(v[1])};
      ps.p2.x = ps.p2.x + ps.p1.x - old_p1.x;
      ps.p2.y = ps.p2.y + ps.p1.y - old_p1.y;
      break;
    case 3:
      if (relative)
        std::fputs("IR: missing P2 y-value\n", run.console.out);
      else
        diag_print(run, "IP: missing P2 y-value\n", Diag::message);
      return;
    default:
      ps.p1 = {place_x(v[0]), place_y(v[1])};
      ps.p2 = {place_x(v[2]), place_y(v[3])};
      break;
  }
  scaling_points_changed(run);
}

void scale_handler(Run& run) {
  PlotterState& ps = run.plotter;
  double xmin, xmax, ymin, ymax;
  if (!get_val(run, xmin)) {
    ps.scaling_on = 0;
    set_plotter_unit_window(run);
    return;
  }
  if (!get_val(run, xmax)) {
    diag_print(run, "Error: expecting x_2 from SC instruction\n", Diag::message);
    return;
  }
  if (!get_xy(run, ymin, ymax)) {
    diag_print(run, "SC: missing y1 or y2 argument\n", Diag::message);
    return;
  }
  double type_value = 0;
  get_val(run, type_value);
  const int16_t type = truncate_to<int16_t>(type_value);

  auto zero_range = [&] {
    if (xmin == xmax || ymin == ymax) {
      diag_print(run, "Error: zero range in X or Y in SC instruction\n", Diag::message);
      return true;
    }
    return false;
  };

  switch (type) {
    case 0:  // anisotropic
      if (zero_range()) return;
      break;
    case 1: {  // isotropic: the slack goes left/right or below/above in these shares
      double left = 50, bottom = 50;
      if (get_val(run, left) && !get_val(run, bottom)) {
        diag_print(run, "Error: expecting bottom argument from SC instruction\n", Diag::message);
        return;
      }
      if (zero_range()) return;
      left = std::max(std::min(left, 100.0), 0.0) * 0.01;
      bottom = std::max(std::min(bottom, 100.0), 0.0) * 0.01;
      const double sx = (ps.p2.x - ps.p1.x) / (xmax - xmin);
      const double sy = (ps.p2.y - ps.p1.y) / (ymax - ymin);
      // With P1 and P2 on one line sx or sy is 0 and there is no shape to keep: the
      // widened range would be infinite. The limits then stand as given.
      if (sx == 0 || sy == 0) break;
      if (std::fabs(sx) > std::fabs(sy)) {
        const double w = (ps.p2.x - ps.p1.x) / sy;
        xmin = xmin - (w - (xmax - xmin)) * left;
        xmax = xmin + w;
      } else {
        const double h = (ps.p2.y - ps.p1.y) / sx;
        ymin = ymin - (h - (ymax - ymin)) * bottom;
        ymax = ymin + h;
      }
      break;
    }
    case 2: {  // point factor: the second and fourth values are plotter units per user unit
      const double xfactor = xmax, yfactor = ymax;
      if (xfactor == 0 || yfactor == 0) {
        diag_print(run, "Error: x-factor or y-factor in type-2 SC instruction is zero\n", Diag::message);
        return;
      }
      xmax = std::fabs(ps.p2.x - ps.p1.x) / xfactor + xmin;
      ymax = std::fabs(ps.p2.y - ps.p1.y) / yfactor + ymin;
      break;
    }
    default:
      std::fprintf(run.console.out, "Error: illegal arguments to type %1.1d SC instruction\n", type);
      return;
  }

  ps.scaling_on = 1;
  set_user_window(run, xmin, xmax, ymin, ymax);
  ps.sc_limits = {xmin, ymin, xmax, ymax};
  update_fill_anchor(run);
  update_fill_spacings(run);
}

void update_fill_spacings(Run& run) {
  PlotterState& ps = run.plotter;
  for (int index : {2, 3}) {
    FillParams& params = ps.fill_params[index];
    if (params.spacing_mode == 2) params.spacing = params.spacing_user / ps.user_per_plu.x;
  }
}

void plot_size_handler(Run& run, int16_t plotter_type) {
  PlotterState& ps = run.plotter;
  double lx = ps.plot_size_default.x, ly = ps.plot_size_default.y;
  if (get_val(run, lx) && !get_val(run, ly)) {
    diag_print(run, "PS: missing y-parameter\n", Diag::message);
    return;
  }
  // The paper cannot change size once something is drawn on it.
  if (page_marked(run, 0)) return;
  lx = std::max(lx, 0.0);
  ly = std::max(ly, 0.0);
  if (lx == 0 || ly == 0) return;

  if (plotter_type == 1) {
    ps.p1 = {-lx / 2, -ly / 2};
    ps.p2 = {lx / 2, ly / 2};
  } else {
    ps.p1 = {0, 0};
    ps.p2 = {lx, ly};
  }
  fit_paper_to_screen(run);
  set_user_window(run, ps.p1.x, ps.p2.x, ps.p1.y, ps.p2.y);
  apply_char_size(run);
  reapply_tick_lengths(run);
}

}  // namespace penscope
