// BZ and BR (HP-GL/2, with --hpgl2): cubic Bezier curves from the pen's place, drawn as
// chords fine enough that none strays half a pixel from the curve on the screen or view.
#include <algorithm>
#include <cmath>

#include "commands/commands.h"
#include "gfx/gfx.h"

namespace penscope {
namespace {

constexpr double kMaxChordError = 0.5;  // pixels
// And at most half a pixel of a 4000-pixel-wide view in normalised units, whatever this
// pass draws on: --fit measures the page on a coarser one before it draws.
constexpr double kMaxChordErrorNdc = 0.5 * 220.0 / 4000.0;

// The larger second difference of four points: n chords of a cubic stray at most
// 3/4 L / n^2 from it.
double second_difference(const PixelPoint (&q)[4]) {
  auto at = [&](int i) { return std::hypot(q[i].x - 2 * q[i + 1].x + q[i + 2].x, q[i].y - 2 * q[i + 1].y + q[i + 2].y); };
  return std::max(at(0), at(1));
}

// Chords for a curve whose points are p[0..3] in world units.
int bezier_chords(const Kernel& k, const Point (&p)[4]) {
  PixelPoint ndc[4], pixels[4];
  for (int i = 0; i < 4; ++i) {
    double nx, ny;
    k.world_to_ndc(p[i].x, p[i].y, nx, ny);
    k.rotate(nx, ny);
    ndc[i] = {nx, ny};
    pixels[i] = k.ndc_to_pixel(nx, ny);
  }
  const double n = std::ceil(std::sqrt(std::max(0.75 * second_difference(pixels) / kMaxChordError,
                                                0.75 * second_difference(ndc) / kMaxChordErrorNdc)));
  if (!(n >= 1)) return 1;  // straight, or not finite
  return static_cast<int>(std::min(n, static_cast<double>(kMaxArcChords)));
}

}  // namespace

void bezier_handler(Run& run, int relative) {
  PlotterState& ps = run.plotter;
  Kernel& k = run.kernel;
  double v[6];
  for (;;) {
    int n = 0;
    while (n < 6 && get_val(run, v[n])) ++n;
    if (n == 0) return;
    if (n < 6) {
      diag_print(run, relative ? "BR: missing value\n" : "BZ: missing value\n", Diag::message);
      return;
    }
    Point p[4];
    k.gfx_where(p[0].x, p[0].y);
    for (int i = 0; i < 3; ++i) {
      // BR's three points are each relative to the curve's start.
      p[i + 1] = {v[2 * i], v[2 * i + 1]};
      if (relative) p[i + 1] = {p[i + 1].x + p[0].x, p[i + 1].y + p[0].y};
    }
    page_marked(run, 1);
    if (ps.pen_down) {
      const int chords = bezier_chords(k, p);
      k.gfx_move(p[0].x, p[0].y);  // the start is the reference point each chord end is measured from
      int i = 0;
      k.gfx_draw_rel_each(chords, [&](double& dx, double& dy) {
        const double t = static_cast<double>(++i) / chords, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        dx = a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x - p[0].x;
        dy = a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y - p[0].y;
      });
    } else {
      k.gfx_move(p[3].x, p[3].y);
    }
    k.gfx_where(ps.last_position.x, ps.last_position.y);
  }
}

}  // namespace penscope
