// CI, AA, AR, AT, RT and CT: circles and arcs, drawn as chords by one arc generator that the
// wedges share.
#include <cmath>

#include "commands/commands.h"
#include "gfx/gfx.h"
#include "labels/labels.h"

namespace penscope {

namespace {

constexpr double kDefaultChordAngle = 5.0;
constexpr double kSmallestChordAngle = 0.5;
constexpr double kLargestChordAngle = 180.0;

// Differences of coordinates and of slopes below this count as zero: the three points of an
// AT or RT then give no circle.
constexpr double kDegeneracyLimit = 1.1920928955078125e-07;  // 2 to the power -23

bool is_zero(double v) { return std::fabs(v) < kDegeneracyLimit; }

// Sweeps beyond this lose whole turns (a turn more only retraces the circle).
constexpr double kLongestSweep = 720.0;

// RT's messages are AT's, worded for RT.
void report_missing_point(Run& run, int relative, bool intermediate) {
  if (intermediate)
    diag_print(run, relative ? "RT: missing Xi or Yi value\n" : "AT: missing Xi or Yi value\n", Diag::message);
  else
    diag_print(run, relative ? "RT: missing Xe or Ye value\n" : "AT: missing Xe or Ye value\n", Diag::message);
}

}  // namespace

double chord_angle(Run& run, double radius) {
  double t;
  if (!get_val(run, t)) return kDefaultChordAngle;
  t = std::fabs(t);
  if (run.plotter.chord_angle_mode == 1 || t == 0) {
    if (t == 0) t = kDefaultChordAngle;
    return std::fmax(std::fmin(t, kLargestChordAngle), kSmallestChordAngle);
  }
  // Deviation mode: the chord may stray t from the curve. A negative radius draws the same
  // circle as its magnitude, and a circle of radius 0 has no deviation to measure.
  const double r = std::fabs(radius);
  if (r == 0) return kDefaultChordAngle;
  if (2 * r < t) t = 2 * r;
  return std::acos((r - t) / r) * kDegreesPerRadian;
}

double bounded_sweep(double sweep) {
  if (!(std::fabs(sweep) > kLongestSweep)) return sweep;
  return std::copysign(kLongestSweep + std::fmod(std::fabs(sweep), 360.0), sweep);
}

int chord_count(double sweep, double angle) {
  const int n = truncate_to<int>(sweep / angle + 0.5);
  // An arc shorter than half a chord is still one chord, never nothing.
  if (n < 1) return 1;
  return n > kMaxArcChords ? kMaxArcChords : n;
}

void draw_arc(Run& run, double radius, int chords, double start, double end) {
  Kernel& k = run.kernel;
  if (k.state().angles_in_degrees) {
    start = start * kRadiansPerDegree;
    end = end * kRadiansPerDegree;
  }
  if (chords == 0) chords = 1;  // as chord_count would have it, rather than dividing by 0
  const double step = (end - start) / chords;
  if (chords < 0) chords = -chords;
  const double c = std::cos(step), s = std::sin(step);

  // The centre becomes the reference point; every chord end is measured from it.
  double cx, cy;
  k.gfx_where(cx, cy);
  k.gfx_move(cx, cy);
  const double dx = radius * std::cos(start), dy = radius * std::sin(start);
  k.gfx_move_rel(dx, dy);
  k.gfx_draw_arc_chords(chords, dx, dy, c, s);
  double ex, ey;
  k.gfx_where(ex, ey);
  k.gfx_move(ex, ey);
}

void circle_handler(Run& run) {
  Kernel& k = run.kernel;
  double r;
  if (!get_val(run, r)) {
    diag_print(run, "CI: radius not specified\n", Diag::message);
    return;
  }
  const int n = chord_count(360.0, chord_angle(run, r));
  double cx, cy;
  k.gfx_where(cx, cy);
  draw_arc(run, r, n, 0.0, 360.0);
  if (run.plotter.symbol_mode) {
    k.gfx_move(cx, cy);
    symbol_marker(run);
  }
  page_marked(run, 1);
}

void arc_handler(Run& run, int relative) {
  Kernel& k = run.kernel;
  double x, y;
  if (!get_xy(run, x, y)) {
    diag_print(run, relative ? "AR: missing x- or y-value\n" : "AA: missing x- or y-value\n", Diag::message);
    return;
  }
  double a;
  if (!get_val(run, a)) {
    diag_print(run, relative ? "AR: missing arc angle\n" : "AA: missing arc angle\n", Diag::message);
    return;
  }
  double px, py;
  k.gfx_where(px, py);
  double cx, cy, ox, oy;  // centre, and the start point seen from it
  if (relative) {
    cx = px + x;
    cy = py + y;
    ox = -x;
    oy = -y;
  } else {
    cx = x;
    cy = y;
    ox = px - x;
    oy = py - y;
  }
  k.gfx_move(cx, cy);
  const double r = std::sqrt(ox * ox + oy * oy);
  const double start = std::atan2(oy, ox) * kDegreesPerRadian;
  const double angle = chord_angle(run, r);
  a = bounded_sweep(a);
  const int n = chord_count(std::fabs(a), angle);
  // With the pen up the arc only leaves the pen at its centre.
  if (run.plotter.pen_down == 1) draw_arc(run, r, n, start, start + a);
  if (run.plotter.symbol_mode) {
    k.gfx_move(cx, cy);
    symbol_marker(run);
  }
  page_marked(run, 1);
}

void three_point_arc_handler(Run& run, int relative) {
  Kernel& k = run.kernel;
  double xi, yi, xe, ye;
  if (!get_xy(run, xi, yi)) {
    report_missing_point(run, relative, true);
    return;
  }
  if (!get_xy(run, xe, ye)) {
    report_missing_point(run, relative, false);
    return;
  }
  double x0, y0;
  k.gfx_where(x0, y0);
  if (relative) {
    xi = xi + x0;
    yi = yi + y0;
    xe = xe + x0;
    ye = ye + y0;
  }

  // The centre is where the perpendicular bisectors of start-end and end-intermediate
  // cross.
  const double ax = xe - x0, ay = ye - y0;
  const double bx = xi - xe, by = yi - ye;
  bool degenerate = false;
  double cx = 0, cy = 0;
  if (is_zero(ay)) {
    cx = x0 + 0.5 * ax;
    if (is_zero(by) || is_zero(ax)) {
      degenerate = true;
    } else {
      const double m2 = -bx / by;
      const double b2 = (ye + 0.5 * by) - m2 * (xe + 0.5 * bx);
      cy = m2 * cx + b2;
    }
  } else if (is_zero(by)) {
    cx = xe + 0.5 * bx;
    if (is_zero(bx)) {
      degenerate = true;
    } else {
      const double m1 = -ax / ay;
      const double b1 = (y0 + 0.5 * ay) - m1 * (x0 + 0.5 * ax);
      cy = m1 * cx + b1;
    }
  } else {
    const double m1 = -ax / ay;
    const double m2 = -bx / by;
    if (is_zero(m1 - m2)) {
      degenerate = true;
    } else {
      const double b1 = (y0 + 0.5 * ay) - m1 * (x0 + 0.5 * ax);
      const double b2 = (ye + 0.5 * by) - m2 * (xe + 0.5 * bx);
      cx = (b2 - b1) / (m1 - m2);
      cy = m2 * cx + b2;
    }
  }

  if (degenerate) {  // no circle through the points: straight lines through them instead
    if (run.plotter.symbol_mode) {
      k.gfx_move(x0, y0);
      symbol_marker(run);
      k.gfx_move(x0, y0);
    }
    k.gfx_draw(xi, yi);
    k.gfx_draw(xe, ye);
    page_marked(run, 1);
    return;
  }

  const double r = std::sqrt((x0 - cx) * (x0 - cx) + (y0 - cy) * (y0 - cy));
  const double angle = chord_angle(run, r);
  const double theta0 = std::atan2(y0 - cy, x0 - cx) * kDegreesPerRadian;
  double theta_e = std::atan2(ye - cy, xe - cx) * kDegreesPerRadian;
  const double phi_a = std::atan2(ye - y0, xe - x0) * kDegreesPerRadian;
  const double phi_b = std::atan2(yi - y0, xi - x0) * kDegreesPerRadian;
  double delta = phi_b - phi_a;
  if (delta > 180) delta -= 360;
  if (delta <= -180) delta += 360;
  // An intermediate point left of the chord puts the arc on that side: clockwise.
  if (delta > 0) {
    if (theta_e > theta0) theta_e -= 360;
  } else {
    if (theta_e < theta0) theta_e += 360;
  }
  const int n = chord_count(std::fabs(theta0 - theta_e), angle);
  k.gfx_move(cx, cy);
  draw_arc(run, r, n, theta0, theta_e);
  page_marked(run, 1);
}

void chord_tolerance_handler(Run& run) {
  double value;
  if (!get_val(run, value)) {
    run.plotter.chord_angle_mode = 1;
    return;
  }
  if (value == 1)
    run.plotter.chord_angle_mode = 0;
  else if (value == 0)
    run.plotter.chord_angle_mode = 1;
  else
    diag_print(run, "CT: invalid argument\n", Diag::message);
}

}  // namespace penscope
