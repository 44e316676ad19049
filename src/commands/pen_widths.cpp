// PW, WU and LA (HP-GL/2, with --hpgl2): how wide each pen draws, in millimetres or in per
// cent of the P1-P2 diagonal, and how wide lines end and join.
#include <algorithm>

#include "commands/commands.h"
#include "coord/coord.h"
#include "gfx/gfx.h"

namespace penscope {

namespace {

constexpr double kDefaultWidthMillimetres = 0.35;
constexpr double kDefaultWidthPercent = 0.1;

double default_width(const Hpgl2State& hs) {
  return hs.width_relative ? kDefaultWidthPercent : kDefaultWidthMillimetres;
}

}  // namespace

void reset_pen_widths(Run& run) {
  Hpgl2State& hs = run.hpgl2_state;
  hs.pen_width.fill(default_width(hs));
}

void pen_width_handler(Run& run) {
  Hpgl2State& hs = run.hpgl2_state;
  double width;
  if (!get_val(run, width)) {
    reset_pen_widths(run);
  } else {
    width = std::max(std::min(width, 32767.0), -32768.0);
    if (!(width >= 0)) width = 0;  // the thinnest line
    double pen;
    if (get_val(run, pen)) {
      // A pen the plotter does not have leaves every width as it is.
      if (!(pen >= 0 && pen < kHpgl2Pens)) return;
      hs.pen_width[static_cast<size_t>(truncate_to<int>(pen))] = width;
    } else {
      hs.pen_width.fill(width);
    }
  }
  if (apply_pen_width(run)) diag_print(run, "PW: width beyond the largest paper, drawn 1457 mm wide\n", Diag::message);
}

void width_unit_handler(Run& run) {
  Hpgl2State& hs = run.hpgl2_state;
  double type = 0;
  get_val(run, type);
  const int t = truncate_to<int>(type);
  if (t != 0 && t != 1) return;
  // Every width takes the new unit's default.
  hs.width_relative = t == 1;
  reset_pen_widths(run);
  apply_pen_width(run);
}

void line_attributes_handler(Run& run) {
  LineAttributes& a = run.hpgl2_state.line_attributes;
  double kind;
  if (!get_val(run, kind)) {
    a = LineAttributes{};
  } else {
    do {
      double value;
      if (!get_val(run, value)) break;
      const int k = truncate_to<int>(kind), v = truncate_to<int>(value);
      // A kind or value out of range leaves that attribute as it is.
      if (k == 1 && v >= 1 && v <= 4) a.end = static_cast<LineEnd>(v);
      if (k == 2 && v >= 1 && v <= 6) a.join = static_cast<LineJoin>(v);
      if (k == 3) a.mitre_limit = std::max(std::min(value, 32767.0), 1.0);
    } while (get_val(run, kind));
  }
  apply_pen_width(run);
}

}  // namespace penscope
