// SI, SR, SL, DI, DR and DV: the size, slant and direction of label characters. The
// user's values stay in the plotter state; the kernel's text state gets what they derive.
#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "labels/labels.h"

namespace penscope {
namespace {

constexpr double kSiHeightFactor = 0.725;   // SI heights are cap heights of a taller cell
constexpr double kPercentOfPlu = 2.54e-5;   // cm per plotter unit, per cent
constexpr double kValueMin = -128.0, kValueMax = 127.9999;

constexpr Point kDefaultSr{0.75, 1.5};   // per cent of the P1-P2 extents
constexpr Point kDefaultSi{0.19, 0.27};  // cm

double clamp_value(double v) { return std::min(std::max(v, kValueMin), kValueMax); }
bool in_range(double v) { return v >= kValueMin && v <= kValueMax; }

// Width over height. A height of 0 has no ratio: it stands for the default width, as a
// ratio of 0 does in the kernel.
double width_ratio(const PlotterState& ps) {
  return ps.char_height != 0 ? ps.char_width / std::fabs(ps.char_height) : 0.0;
}

}  // namespace

void size_handler(Run& run, int relative) {
  PlotterState& ps = run.plotter;
  // The defaults are stored at once: a size given without its height keeps the current
  // size, and the next apply_char_size brings the defaults in.
  const Point defaults = relative ? kDefaultSr : kDefaultSi;
  (relative ? ps.sr_size : ps.si_size) = defaults;
  double w = defaults.x, h = defaults.y;
  if (get_val(run, w) && !get_val(run, h)) {
    diag_print(run, relative ? "SR: missing height parameter\n" : "SI: missing height parameter\n", Diag::message);
    return;
  }
  set_char_size(run, clamp_value(w), clamp_value(h), relative);
}

void set_char_size(Run& run, double w, double h, int relative) {
  PlotterState& ps = run.plotter;
  ps.size_relative = relative == 1 ? 1 : 0;
  if (relative == 1) {
    ps.sr_size = {w, h};
    w = std::fabs(ps.p2.x - ps.p1.x) * kPercentOfPlu * w;
    h = std::fabs(ps.p2.y - ps.p1.y) * kPercentOfPlu * h;
  }
  ps.si_size = {w, h};
  ps.char_width = w * 10 * ps.char_size_factor;
  if (ps.p2.x < ps.p1.x) ps.char_width = -ps.char_width;
  ps.char_height = h * 10 * ps.char_size_factor;
  if (ps.p2.y < ps.p1.y) ps.char_height = -ps.char_height;
  // The ratio is taken before SI's height factor, so SI characters come out wider. An
  // HP-GL/2 device sizes SR as SI: the height is the capitals' height.
  const double ratio = width_ratio(ps);
  if (relative != 1 || run.hpgl2) ps.char_height = ps.char_height * kSiHeightFactor;
  run.kernel.gfx_set_char_size(ps.char_height, ratio, ps.slant_angle);
}

void apply_char_size(Run& run) {
  const PlotterState& ps = run.plotter;
  if (ps.size_relative == 1)
    set_char_size(run, ps.sr_size.x, ps.sr_size.y, 1);
  else
    set_char_size(run, ps.si_size.x, ps.si_size.y, 0);
}

void slant_handler(Run& run) {
  PlotterState& ps = run.plotter;
  double value = 0;
  get_val(run, value);
  ps.slant_angle = std::atan(clamp_value(value)) * kDegreesPerRadian;
  // The ratio comes from the stored height, which after SI holds the 0.725 factor: SL
  // widens SI characters by 1 / 0.725.
  run.kernel.gfx_set_char_size(ps.char_height, width_ratio(ps), ps.slant_angle);
}

void direction_handler(Run& run, int relative) {
  PlotterState& ps = run.plotter;
  double run_x, rise;
  if (!get_val(run, run_x)) {
    ps.dir_angle = 0;
    run.kernel.gfx_set_text_direction(ps.dv_angle);
    return;
  }
  if (!get_val(run, rise)) return;
  if (relative == 1) {
    if (!in_range(rise) || !in_range(run_x)) return;
    // Per cent of the P1-P2 extents, always taken as positive.
    rise = std::fabs(ps.p2.y - ps.p1.y) * 0.01 * rise;
    run_x = std::fabs(ps.p2.x - ps.p1.x) * 0.01 * run_x;
  }
  ps.dir_angle = std::atan2(rise, run_x) * kDegreesPerRadian;
  run.kernel.gfx_set_text_direction(ps.dir_angle + ps.dv_angle);
}

void vertical_handler(Run& run) {
  PlotterState& ps = run.plotter;
  Kernel& k = run.kernel;
  double n;
  if (!get_val(run, n)) {
    ps.dv_mode = 0;
    ps.dv_angle = 0;
    k.gfx_set_char_rotation(0);
    k.gfx_set_text_direction(ps.dir_angle);
    return;
  }
  if (n < 0 || n > 3) return;
  const int m = truncate_to<int>(n);
  double line_feed;
  // "implimented" is the message's own spelling.
  if (get_val(run, line_feed)) diag_print(run, "DV: linefeed parameter not implimented\n", Diag::message);

  // The advance turns by the rotation and the glyphs turn back by as much, so they stay
  // upright whichever way the run goes.
  struct VerticalMode {
    double rotation, dv_angle;
  };
  static constexpr VerticalMode kModes[4] = {
      {0, 0},      // along the direction
      {90, -90},   // a quarter turn clockwise from it (down for direction 0)
      {180, 180},  // backwards
      {-90, 90},   // a quarter turn counter-clockwise (up for direction 0)
  };
  k.gfx_set_char_rotation(kModes[m].rotation);
  ps.dv_angle = kModes[m].dv_angle;
  ps.dv_mode = static_cast<int16_t>(m);
  k.gfx_set_text_direction(ps.dir_angle + ps.dv_angle);
}

}  // namespace penscope
