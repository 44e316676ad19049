// Absolute and relative draws, relative moves, and the line drawer: clipping in normalised
// units, conversion to pixels, then solid, end-point or dashed output through dev_line.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/convert.h"
#include "gfx/gfx.h"
#include "gfx/raster/raster.h"
#include "gfx/raster/pixel_walk.h"

namespace penscope {

namespace {

// Region codes against the clip rectangle:
//
//        9 | 1 | 5
//       ---+---+---   y_max
//        8 | 0 | 4
//       ---+---+---   y_min
//       10 | 2 | 6
//        x_min x_max
//
// A point on an edge has no bit for that edge.
constexpr int kLeft = 8, kRight = 4, kBelow = 2, kAbove = 1;

int clip_outcode(const Rect& clip, double x, double y) {
  int code = 0;
  if (x < clip.x_min)
    code = kLeft;
  else if (x > clip.x_max)
    code = kRight;
  if (y < clip.y_min)
    code |= kBelow;
  else if (y > clip.y_max)
    code |= kAbove;
  return code;
}

// Whether every point of a path lies inside or on the edge of `clip` (a NaN never does).
bool all_inside(const Rect& clip, const PathPoint* points, int count) {
#if defined(__SSE2__)
  // A point's x and y, side by side in memory, are compared as one pair.
  static_assert(offsetof(PathPoint, y) == offsetof(PathPoint, x) + sizeof(double));
  const __m128d low = _mm_set_pd(clip.y_min, clip.x_min), high = _mm_set_pd(clip.y_max, clip.x_max);
  __m128d in = _mm_castsi128_pd(_mm_set1_epi32(-1));
  for (int i = 0; i < count; ++i) {
    const __m128d point = _mm_loadu_pd(&points[i].x);
    in = _mm_and_pd(in, _mm_and_pd(_mm_cmpge_pd(point, low), _mm_cmple_pd(point, high)));
  }
  return _mm_movemask_pd(in) == 3;
#else
  bool all = true;
  for (int i = 0; i < count; ++i) all &= inside(clip, points[i].x, points[i].y);
  return all;
#endif
}

// A pixel coordinate of a finite value: truncated toward zero within 16 bits, as dev_line
// takes them (which also keeps the dash walk's sums small). Without a branch: the same as
// truncate_to<int16_t> for every finite value.
int pixel_of(double value) {
  constexpr double lo = INT16_MIN, hi = INT16_MAX;
  const double above = value > lo ? value : lo;  // a NaN becomes lo
  return static_cast<int>(above < hi ? above : hi);
}

// Whether a pixel coordinate, finite or not, truncates to the same within 16 bits.
bool fits_pixels(double value) { return value > INT16_MIN && value < INT16_MAX; }

// In exact arithmetic each end needs at most two moves; rounding never needs many more.
constexpr int kMaxClipMoves = 16;

// Clips the line to `clip` in place. Returns false when nothing of it is left. Kept out of
// line: most lines lie inside, and their ends then stay in registers.
[[gnu::noinline]] bool clip_line(const Rect& clip, double& x1, double& y1, double& x2, double& y2) {
  int c1 = clip_outcode(clip, x1, y1);
  int c2 = clip_outcode(clip, x2, y2);
  for (int moves = 0; (c1 | c2) != 0; ++moves) {
    if ((c1 & c2) != 0 || moves == kMaxClipMoves) return false;
    const double dx = x2 - x1, dy = y2 - y1;
    const bool first = c1 != 0;
    const int code = first ? c1 : c2;
    double& x = first ? x1 : x2;
    double& y = first ? y1 : y2;
    if (dx == 0 && (code & (kLeft | kRight)) != 0) return false;
    if (dy == 0 && (code & (kBelow | kAbove)) != 0) return false;
    if (code & kLeft) {
      y = y + (clip.x_min - x) / dx * dy;
      x = clip.x_min;
    } else if (code & kRight) {
      y = y + (clip.x_max - x) / dx * dy;
      x = clip.x_max;
    } else if (code & kBelow) {
      x = x + (clip.y_min - y) / dy * dx;
      y = clip.y_min;
    } else {
      x = x + (clip.y_max - y) / dy * dx;
      y = clip.y_max;
    }
    // Far-apart finite ends can overflow dx or dy; the point is then lost.
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    (first ? c1 : c2) = clip_outcode(clip, x, y);
  }
  return true;
}

// (a - a0) * d / major + b0, the quotient truncated toward zero. Every on-screen line gives
// the same result as a 32-bit product; the wide product keeps 16-bit extremes defined.
int along(int a, int a0, int d, int major, int b0) {
  const int64_t q = static_cast<int64_t>(a - a0) * d / major;
  return static_cast<int>(q + b0);
}

}  // namespace

bool clip_to(const Rect& clip, double& x1, double& y1, double& x2, double& y2) {
  return clip_line(clip, x1, y1, x2, y2);
}

// A line's length in pixels as a line drawer counts them: its longer side. A line too
// long for any screen counts as a long one, so that the sum stays finite.
double Kernel::pixel_length(double x1, double y1, double x2, double y2) const {
  const double length = std::max(std::fabs(x2 - x1) * g.pixels_per_ndc_x, std::fabs(y2 - y1) * g.pixels_per_ndc_y);
  return length < kLongestCountedLine ? length : kLongestCountedLine;
}

void walk_long_stroke(uint8_t* p, int dx, int dy, ptrdiff_t stride, uint8_t value) {
  walk(p, WalkStep::of(dx, dy, stride), value);
}

void Kernel::gfx_draw(double x, double y) {
  g.kernel_pen_down = 1;
  world_to_ndc(x, y, g.reference_x, g.reference_y);
  draw_to_ndc(g.reference_x, g.reference_y);
}

void Kernel::draw_to_ndc(double x, double y) {
  double x1 = g.current_x, y1 = g.current_y;
  double x2 = x, y2 = y;
  rotate(x1, y1);
  rotate(x2, y2);
  if (polygon.recording) {
    // A shape drawn without its moves (an arc, a circle) starts a subpolygon where it starts.
    if (polygon.ring_pending && !polygon.record_moves) polygon.add(x1, y1, false);
    polygon.add(x2, y2, polygon.draws_pen_down);
  } else if (stroke_pen.active)
    gfx_stroke_ndc(x1, y1, x2, y2);
  else
    gfx_line_ndc(x1, y1, x2, y2);
  g.current_x = x;
  g.current_y = y;
}

void Kernel::gfx_draw_rel(double dx, double dy) {
  g.kernel_pen_down = 1;
  double e, f;
  displacement(dx, dy, e, f);
  draw_to_ndc(g.reference_x + e, g.reference_y + f);
}

template <class Next>
void Kernel::draw_rel_chords(int count, Next&& next) {
  double dx, dy;
  if (observer_ || polygon.recording || stroke_pen.active) {
    for (int i = 0; i < count; ++i) {
      next(dx, dy);
      gfx_draw_rel(dx, dy);
    }
    return;
  }
  g.kernel_pen_down = 1;
  const bool rotating = rotates();
  // Drawing reads neither the current nor the reference point: both stay in registers
  // until the end.
  const DisplacementRule rule = displacement_rule();
  const double reference_x = g.reference_x, reference_y = g.reference_y;
  double x = g.current_x, y = g.current_y;
  double from_x = x, from_y = y;  // the last point, turned
  if (rotating) rotate(from_x, from_y);
  // Where it can be, each point becomes a pixel once, as it is made, and the strokes go
  // straight to the step tables; a stroke with an end outside the clip rectangle is clipped
  // as a line of its own. Where it cannot, no point counts as inside: every stroke is such a
  // line. The walk is a copy no one else sees, so that the byte stores leave its fields in
  // registers.
  DirectWalk found;
  const bool direct = count > 0 && direct_walk(found);
  if (direct)
    note_write(found.value);
  else
    found = DirectWalk::none();
  const DirectWalk walk = found;
  bool passed_over = false;  // a chord unseen, which the plot drew all the same
  bool from_inside = inside(walk.clip, from_x, from_y);
  int x1 = from_inside ? walk.column(from_x) : 0, y1 = from_inside ? walk.row(from_y) : 0;
  uint8_t* at = from_inside ? walk.at(x1, y1) : nullptr;  // the pixel at x1, y1
  for (int i = 0; i < count; ++i) {
    next(dx, dy);
    double e, f;
    rule.apply(dx, dy, e, f);
    x = reference_x + e;
    y = reference_y + f;
    double to_x = x, to_y = y;
    if (rotating) rotate(to_x, to_y);
    const bool to_inside = inside(walk.clip, to_x, to_y);
    if (to_inside) {
      const int x2 = walk.column(to_x), y2 = walk.row(to_y);
      if (from_inside) {
        at = walk.stroke(at, x2 - x1, y2 - y1);
      } else {
        gfx_line_ndc(from_x, from_y, to_x, to_y);
        at = walk.at(x2, y2);
      }
      x1 = x2;
      y1 = y2;
    } else if (line_unseen(from_x, from_y, to_x, to_y)) {
      passed_over = true;  // most chords of a large circle on a page zoomed in
    } else {
      gfx_line_ndc(from_x, from_y, to_x, to_y);
    }
    from_x = to_x;
    from_y = to_y;
    from_inside = to_inside;
  }
  if (direct || (passed_over && g.colour != 0)) drew_ = true;
  g.current_x = x;
  g.current_y = y;
}

void Kernel::gfx_draw_rel_path(const double* displacements, int count) {
  int i = 0;
  draw_rel_chords(count, [&](double& dx, double& dy) {
    dx = displacements[2 * i];
    dy = displacements[2 * i + 1];
    ++i;
  });
}

namespace {

// The chord ends' box of an arc: its centre (normalised) plus or minus `reach` across and up,
// with room for the rounding of the turns (each step's a few units in the last place) and
// of the sums.
Rect chord_box(double centre_x, double centre_y, double reach_x, double reach_y) {
  const double slack_x = (std::fabs(centre_x) + reach_x) * 1e-12, slack_y = (std::fabs(centre_y) + reach_y) * 1e-12;
  return {centre_x - reach_x - slack_x, centre_x + reach_x + slack_x, centre_y - reach_y - slack_y,
          centre_y + reach_y + slack_y};
}

}  // namespace

bool Kernel::arc_unseen(int count, double dx, double dy, double c, double s) {
  // A turn that is not one (cosine and sine of no angle) could grow the radius at each step;
  // one that is grows it by a few units in the last place at most, allowed for below.
  if (!guarded_ || count <= 0 || count > kMaxUnseenChords || std::fabs(c * c + s * s - 1) > 4e-15) return false;
  // Lines an observer sees one by one, a polygon's sides or wide lines are drawn as they come.
  if (observer_ || polygon.recording || stroke_pen.active) return false;
  const double radius = std::sqrt(dx * dx + dy * dy) * (1 + 1e-14 * count);
  const DisplacementRule rule = displacement_rule();
  double reach_x = std::fabs(rule.scale_x) * radius, reach_y = std::fabs(rule.scale_y) * radius;
  double x = g.reference_x, y = g.reference_y;
  if (rotates()) {
    rotate(x, y);
    const double ac = std::fabs(g.rotation_cos), as = std::fabs(g.rotation_sin);
    const double turned_x = ac * reach_x + as * reach_y, turned_y = as * reach_x + ac * reach_y;
    reach_x = turned_x;
    reach_y = turned_y;
  }
  const Rect box = chord_box(x, y, reach_x, reach_y);
  return gfx_unseen(box) || gfx_covered(box);
}

void Kernel::gfx_draw_arc_chords(int count, double dx, double dy, double c, double s) {
  if (arc_unseen(count, dx, dy, c, s)) {
    // An arc wholly off the screen of a page zoomed in (most arcs at a deep zoom) leaves
    // only its end: the chords are turned as they would be drawn, and nothing else.
    for (int i = 0; i < count; ++i) {
      const double turned_dx = dx * c - dy * s;
      dy = dy * c + dx * s;
      dx = turned_dx;
    }
    g.kernel_pen_down = 1;
    if (g.colour != 0) drew_ = true;
    double e, f;
    displacement(dx, dy, e, f);
    g.current_x = g.reference_x + e;
    g.current_y = g.reference_y + f;
    return;
  }
  // Each chord's end made as it is drawn: the arc's loop and the pixel walk are one.
  draw_rel_chords(count, [&](double& chord_dx, double& chord_dy) {
    const double turned_dx = dx * c - dy * s;
    dy = dy * c + dx * s;
    dx = turned_dx;
    chord_dx = dx;
    chord_dy = dy;
  });
}

void Kernel::gfx_move_rel(double dx, double dy) {
  double e, f;
  displacement(dx, dy, e, f);
  g.current_x = g.reference_x + e;
  g.current_y = g.reference_y + f;
}

void Kernel::gfx_move_by(double dx, double dy) {
  double e, f;
  displacement(dx, dy, e, f);
  g.current_x = g.current_x + e;
  g.current_y = g.current_y + f;
  g.reference_x = g.current_x;
  g.reference_y = g.current_y;
}

void Kernel::gfx_line_ndc(double x1, double y1, double x2, double y2) {
  if (g.colour == 0 || g.kernel_pen_down == 0) return;
  drew_ = true;
  if (observer_) {
    observe_line(x1, y1, x2, y2, false);
    if (!raster_) return;
  }
  raster_line(x1, y1, x2, y2);
}

void Kernel::raster_line(double x1, double y1, double x2, double y2) {
  const Rect& clip = g.active_clip;
  const DeviceTransform& d = g.device;
  if (inside(guarded_ ? guarded_clip_ : clip, x1, y1) && inside(guarded_ ? guarded_clip_ : clip, x2, y2)) {
    // Most lines: nothing to clip, and both ends finite, as the clip rectangle's bounds on
    // the screen always are. Their pixels lie on the screen, well inside 16 bits.
    styled_line(pixel_of(d.pixels_per_ndc_x * x1 + d.pixel_x_at_zero + 0.5),
                pixel_of(d.pixels_per_ndc_y * y1 + d.pixel_y_at_zero + 0.5),
                pixel_of(d.pixels_per_ndc_x * x2 + d.pixel_x_at_zero + 0.5),
                pixel_of(d.pixels_per_ndc_y * y2 + d.pixel_y_at_zero + 0.5));
    return;
  }
  // A non-finite end (a plot file can produce one) has no place on the screen.
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  if (guarded_ && inside(clip, x1, y1) && inside(clip, x2, y2)) {
    // Within the limits, past the screen's edge (a page zoomed in): nothing is cut away from
    // the drawing, and a line wholly off the screen is passed over at once (the strokes of
    // glyphs and chords across the screen's edge).
    if (std::max(x1, x2) < screen_.x_min || std::min(x1, x2) > screen_.x_max || std::max(y1, y2) < screen_.y_min ||
        std::min(y1, y2) > screen_.y_max || !clip_line(screen_, x1, y1, x2, y2))
      return;
    styled_line(pixel_of(d.pixels_per_ndc_x * x1 + d.pixel_x_at_zero + 0.5),
                pixel_of(d.pixels_per_ndc_y * y1 + d.pixel_y_at_zero + 0.5),
                pixel_of(d.pixels_per_ndc_x * x2 + d.pixel_x_at_zero + 0.5),
                pixel_of(d.pixels_per_ndc_y * y2 + d.pixel_y_at_zero + 0.5));
    return;
  }
  const double whole = clip_is_plots_window_ ? 0 : pixel_length(x1, y1, x2, y2);
  if (!clip_line(clip, x1, y1, x2, y2)) {
    clipped_away_ += whole;
    return;
  }
  if (!clip_is_plots_window_) clipped_away_ += whole - pixel_length(x1, y1, x2, y2);
  if (guarded_ && !clip_line(screen_, x1, y1, x2, y2)) return;
  // Pixels are 16-bit, as dev_line takes them; that also keeps the dash walk's sums small.
  styled_line(pixel_of(d.pixels_per_ndc_x * x1 + d.pixel_x_at_zero + 0.5),
              pixel_of(d.pixels_per_ndc_y * y1 + d.pixel_y_at_zero + 0.5),
              pixel_of(d.pixels_per_ndc_x * x2 + d.pixel_x_at_zero + 0.5),
              pixel_of(d.pixels_per_ndc_y * y2 + d.pixel_y_at_zero + 0.5));
}

bool Kernel::direct_walk(DirectWalk& walk) {
  // A batch gathers lines through dev_line; an observer sees each line.
  if (observer_ || g.line_style != 1 || g.colour == 0 || g.kernel_pen_down == 0 || room_->batch_depth > 0) return false;
  // Past the screen's edge (a zoomed page) only what the screen shows is walked directly.
  const Rect& clip = guarded_ ? guarded_clip_ : g.active_clip;
  const double kx = g.device.pixels_per_ndc_x, ky = g.device.pixels_per_ndc_y;
  const double bx = g.device.pixel_x_at_zero, by = g.device.pixel_y_at_zero;
  // Points inside the clip rectangle then truncate to the pixels styled_line is given.
  if (!(fits_pixels(kx * clip.x_min + bx + 0.5) && fits_pixels(kx * clip.x_max + bx + 0.5) &&
        fits_pixels(ky * clip.y_min + by + 0.5) && fits_pixels(ky * clip.y_max + by + 0.5)))
    return false;
  // The clip rectangle's corners in pixels bound every point's: when they lie on the
  // surface, so does every stroke, and dev_line's tests have nothing to catch.
  const PixelGrid screen = surface->grid();
  const int bottom = g.device_y_max;
  if (!on_surface(screen, static_cast<int>(kx * clip.x_min + bx + 0.5), bottom,
                  static_cast<int>(ky * clip.y_min + by + 0.5)) ||
      !on_surface(screen, static_cast<int>(kx * clip.x_max + bx + 0.5), bottom,
                  static_cast<int>(ky * clip.y_max + by + 0.5)))
    return false;
  room_->short_steps.use_stride(screen.width);
  room_->medium_steps.use_stride(screen.width);
  walk = {clip, kx, ky, bx, by, screen.data, static_cast<ptrdiff_t>(screen.width), bottom,
          static_cast<uint8_t>(g.colour >= 0 ? g.colour : 0), room_->short_steps.data(), room_->medium_steps.data()};
  return true;
}

namespace {

// The box a path's points lie in.
Rect path_box(const PathPoint* points, int count) {
  double x_min = points[0].x, x_max = x_min, y_min = points[0].y, y_max = y_min;
  for (int i = 1; i < count; ++i) {
    x_min = std::min(x_min, points[i].x);
    x_max = std::max(x_max, points[i].x);
    y_min = std::min(y_min, points[i].y);
    y_max = std::max(y_max, points[i].y);
  }
  return {x_min, x_max, y_min, y_max};
}

}  // namespace

void Kernel::gfx_path_ndc(const PathPoint* points, int count) {
  if (count < 2 || g.colour == 0 || g.kernel_pen_down == 0) return;
  // A page zoomed in: a path wholly off the screen is passed over in one test (the label
  // writer passes over most such text before it is a path, where its font's bounds are known).
  if (gfx_may_pass_over() && gfx_unseen(path_box(points, count))) {
    for (int i = 1; i < count; ++i) drew_ |= points[i].stroke;
    return;
  }
  // Solid strokes inside the clip are walked straight into the surface (label_bench's
  // BM_TextPlotWholeRun: line by line instead, the 1 MB plot of labels takes 1.69 times the
  // instructions and 3.3 times the mispredicted branches under callgrind).
  DirectWalk walk;
  if (!direct_walk(walk)) {
    for (int i = 1; i < count; ++i)
      if (points[i].stroke) gfx_line_ndc(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    return;
  }
  const Rect& clip = walk.clip;
  if (all_inside(clip, points, count)) {
    walk_inside_path(walk, points, count);
    return;
  }
  // Runs of points inside the clip rectangle are walked directly; a stroke with an end
  // outside it is clipped as a line of its own.
  int run = 0;  // the first point of the run being gathered
  for (int i = 0; i < count; ++i) {
    if (inside(clip, points[i].x, points[i].y)) {
      if (i == run && i > 0 && points[i].stroke)
        gfx_line_ndc(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
      continue;
    }
    if (i - run >= 2) walk_inside_path(walk, points + run, i - run);
    if (i > 0 && points[i].stroke) gfx_line_ndc(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    run = i + 1;
  }
  if (count - run >= 2) walk_inside_path(walk, points + run, count - run);
}

void Kernel::walk_inside_path(const DirectWalk& found, const PathPoint* points, int count) {
  const DirectWalk walk = found;  // a copy that byte stores cannot change, kept in registers
  note_write(walk.value);
  // Each point becomes a pixel once, where line by line it would be converted twice.
  int x1 = walk.column(points[0].x), y1 = walk.row(points[0].y);
  bool strokes = false;
  // A move with the pen up is a step of 0 whose stores go here: glyphs lift the pen often,
  // and a branch on it is hard to guess. (Storing the pixel's own value back instead would
  // make each stroke wait for the stores of the one before.)
  uint8_t pen_up_sink = 0;
  const uintptr_t sink = reinterpret_cast<uintptr_t>(&pen_up_sink);
  for (int i = 1; i < count; ++i) {
    const int x2 = walk.column(points[i].x), y2 = walk.row(points[i].y);
    const bool stroke = points[i].stroke;
    strokes |= stroke;
    int keep = -static_cast<int>(stroke);
    // Hidden from the optimiser, which would otherwise branch on the flag again.
    asm("" : "+r"(keep));
    const int dx = (x2 - x1) & keep, dy = (y2 - y1) & keep;
    // A pen-up move: a step of 0 from the sink.
    const uintptr_t ink_here = static_cast<uintptr_t>(static_cast<intptr_t>(keep));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(walk.at(x1, y1)) & ink_here) | (sink & ~ink_here);
    walk.stroke(reinterpret_cast<uint8_t*>(from), dx, dy);
    x1 = x2;
    y1 = y2;
  }
  drew_ |= strokes;
}

void Kernel::patterned_line(int px1, int py1, int px2, int py2) {
  if (g.line_style == 2) {
    dev_line(px2, py2, px2, py2, g.colour);
    return;
  }
  dash_walk(px1, py1, px2, py2,
            [this](int x1, int y1, int x2, int y2) { dev_line(x1, y1, x2, y2, g.colour); });
}

void Kernel::gfx_stroke_ndc(double x1, double y1, double x2, double y2) {
  if (g.colour == 0 || g.kernel_pen_down == 0) return;
  drew_ = true;
  if (observer_) {
    observe_line(x1, y1, x2, y2, true);
    if (!raster_) return;
  }
  double rx, ry;
  if (!pen_is_wide(rx, ry)) {
    raster_line(x1, y1, x2, y2);
    return;
  }
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  if (g.line_style == 2) {
    gfx_finish_strokes();
    wide_footprint(ndc_to_pixel(x2, y2), rx, ry);
    return;
  }
  if (g.line_style == 1) {
    // Unclipped: the pen's ends lie where the line ends; the fill keeps to the clip.
    wide_line(ndc_to_pixel(x1, y1), ndc_to_pixel(x2, y2), rx, ry, true);
    return;
  }
  // Dashes start where the clipped line starts, as the one-pixel dashes do; each dash
  // has its own two ends.
  gfx_finish_strokes();
  if (!clip_line(g.active_clip, x1, y1, x2, y2)) return;
  if (guarded_ && !clip_line(screen_, x1, y1, x2, y2)) return;
  const PixelPoint a = ndc_to_pixel(x1, y1), b = ndc_to_pixel(x2, y2);
  const int px1 = truncate_to<int16_t>(a.x + 0.5), py1 = truncate_to<int16_t>(a.y + 0.5);
  const int px2 = truncate_to<int16_t>(b.x + 0.5), py2 = truncate_to<int16_t>(b.y + 0.5);
  const uint64_t line = dashed_line_hash(px1, py1, px2, py2, rx, ry);
  if (dashed_line_drawn(line)) return;
  // Dashes far shorter than the pen overlap many times over: they are drawn in runs, and a
  // run whose reach is painted already is passed over (wide_dashes).
  int period = 0;
  const bool x_major = std::abs(py2 - py1) < std::abs(px2 - px1);
  for (int k = 0; k < g.dash_count && k < kMaxDashes; ++k) period += x_major ? g.dash_x[k] : g.dash_y[k];
  if (period > 0 && kDashesPerPenForRuns * period <= std::min(rx, ry)) {
    WideDashes dashes;
    dashes.x1 = px1;
    dashes.y1 = py1;
    dashes.dx = px2 - px1;
    dashes.dy = py2 - py1;
    dashes.x_major = x_major;
    // Every piece of a dash lies within the pen's box about it; a square end's corners
    // reach out along the diagonal. A pixel more for rounding.
    const double box = stroke_pen.attributes.end == LineEnd::square ? std::sqrt(2.0) : 1.0;
    dashes.reach_x = box * rx + 1;
    dashes.reach_y = box * ry + 1;
    dash_walk(px1, py1, px2, py2, [&](int ax, int ay, int bx, int by) {
      int* ends = dashes.ends[dashes.count++];
      ends[0] = ax;
      ends[1] = ay;
      ends[2] = bx;
      ends[3] = by;
      if (dashes.count == WideDashes::kRun) {
        wide_dashes(dashes, 0, dashes.count, rx, ry);
        dashes.count = 0;
      }
    });
    wide_dashes(dashes, 0, dashes.count, rx, ry);
  } else {
    dash_walk(px1, py1, px2, py2, [&](int ax, int ay, int bx, int by) {
      wide_line({static_cast<double>(ax), static_cast<double>(ay)}, {static_cast<double>(bx), static_cast<double>(by)},
                rx, ry, false);
    });
  }
  note_dashed_line(line);
}

template <class Dash>
void Kernel::dash_walk(int px1, int py1, int px2, int py2, Dash&& dash_line) {
  const int dx = px2 - px1, dy = py2 - py1;
  const bool x_major = std::abs(dy) < std::abs(dx);
  if (!x_major && dy == 0) {
    dash_line(px1, py1, px2, py2);
    return;
  }

  const int16_t* dash = x_major ? g.dash_x : g.dash_y;
  const int count = g.dash_count;
  // A pattern that does not advance along the line would never reach its end.
  int period = 0;
  if (count >= 1 && count <= kMaxDashes)
    for (int k = 0; k < count; ++k) period += dash[k];
  if (period <= 0) {
    dash_line(px1, py1, px2, py2);
    return;
  }

  const bool ticks = g.line_style == 9 || g.line_style == 10;
  const double p = x_major ? g.device.pixels_per_ndc_x : g.device.pixels_per_ndc_y;
  const int h = g.line_style == 10 ? truncate_to<int16_t>(g.default_scale * p + 0.5)
                                   : truncate_to<int16_t>((g.default_scale * p + 1) * 0.5);

  // One walk along the major axis a, the minor axis b following it. For y-major lines a is
  // y and b is x, and every line is handed to dev_line with the axes put back; the ticks,
  // drawn across the minor axis, come out horizontal there.
  const int a1 = x_major ? px1 : py1, b1 = x_major ? py1 : px1;
  const int a2 = x_major ? px2 : py2, b2 = x_major ? py2 : px2;
  const int da = a2 - a1, db = b2 - b1;
  auto line = [&](int from_a, int from_b, int to_a, int to_b) {
    if (x_major)
      dash_line(from_a, from_b, to_a, to_b);
    else
      dash_line(from_b, from_a, to_b, to_a);
  };

  // The minor axis follows as along() gives it, b1 + (a - a1) * db / da truncated: with
  // |a - a1| growing by the pattern's lengths, the quotient's magnitude floor(|a - a1| *
  // |db| / |da|) grows by each length's share and its remainder, found once a line rather
  // than divided out at every dash.
  const int64_t major = std::abs(da), minor = std::abs(db);
  const int minor_sign = db < 0 ? -1 : 1;
  int64_t share[kMaxDashes], share_left[kMaxDashes];
  bool growing = true;  // lengths are never negative; were one, each point is divided out
  for (int k = 0; k < count; ++k) {
    growing &= dash[k] >= 0;
    share[k] = dash[k] * minor / major;
    share_left[k] = dash[k] * minor % major;
  }
  int64_t quotient = 0, left = 0;
  auto advance = [&](int k, int a) {
    if (!growing) return along(a, a1, db, da, b1);
    quotient += share[k];
    left += share_left[k];
    if (left >= major) {
      left -= major;
      ++quotient;
    }
    return b1 + minor_sign * static_cast<int>(quotient);
  };

  const bool forward = da >= 0;
  int i = 0;
  int ca = a1, cb = b1;
  for (;;) {
    if (forward ? ca > a2 : ca < a2) return;
    const int ea = forward ? ca + dash[i] : ca - dash[i];
    const int eb = advance(i, ea);
    if (forward ? ea >= a2 : ea <= a2) {
      line(ca, cb, a2, b2);
      if (ticks && ea == a2) line(a2, b2 - h, a2, b2 + h);
      return;
    }
    line(ca, cb, ea, eb);
    if (ticks) line(ea, eb - h, ea, eb + h);
    if (++i == count) i = 0;
    ca = forward ? ea + dash[i] : ea - dash[i];
    cb = advance(i, ca);
    if (++i == count) i = 0;
  }
}

}  // namespace penscope
