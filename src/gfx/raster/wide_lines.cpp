// Lines wider than a pixel: each one a filled polygon, with its ends and the joins between
// lines that follow one another shaped as the line attributes ask.
//
// The pen is round on the paper, so on the screen it is an ellipse of radii rx and ry
// pixels. The shapes are worked out in pen units, pixels divided by the radii, where the
// pen is the unit circle; their corners are then taken back to pixels and filled.
#include <algorithm>
#include <cmath>

#include "gfx/raster/convex_spans.h"
#include "gfx/gfx.h"
#include "gfx/raster/raster.h"

namespace penscope {

namespace {

// Pens narrower than this many pixels draw the one-pixel line, as without pen widths.
constexpr double kThinPenPixels = 1.5;

bool same_pen(const PendingCap& cap, double rx, double ry, int16_t colour, const LineAttributes& a) {
  return cap.radius_x == rx && cap.radius_y == ry && cap.colour == colour && cap.attributes.end == a.end &&
         cap.attributes.join == a.join && cap.attributes.mitre_limit == a.mitre_limit;
}

}  // namespace

bool Kernel::pen_is_wide(double& rx, double& ry) const {
  rx = stroke_pen.radius_x * g.device.pixels_per_ndc_x;
  ry = stroke_pen.radius_y * g.device.pixels_per_ndc_y;
  // Written so that a NaN radius is thin.
  return 2 * std::min(rx, ry) >= kThinPenPixels && std::isfinite(rx) && std::isfinite(ry);
}

void Kernel::fill_pen_polygon(const double* u, int count, double rx, double ry, int16_t colour) {
  PixelPoint points[8];
  for (int i = 0; i < count; ++i) points[i] = {u[2 * i] * rx, u[2 * i + 1] * ry};
  fill_convex(points, count, colour);
}

void Kernel::fill_ellipse(PixelPoint centre, double rx, double ry, int16_t colour) {
  if (colour == 0) return;
  count_drawing(1);
  if (room_->batch_depth > 0) {
    if (box_covered_in(colour)) return;
    const double shape[4] = {centre.x, centre.y, rx, ry};
    record_item(BatchItem::Kind::ellipse, colour, 0, shape);
    return;
  }
  int left, right, bottom, top;
  if (!pixel_clip_box(left, right, bottom, top)) return;
  const PaintKey key = solid_key(colour);
  if (repaint_skips(key, 0, true, left, right, bottom, top)) return;
  FillPaint paint;
  paint.colour = colour;
  int64_t painted = 0;
  uint64_t rows = 0;
  ellipse_spans(centre, rx, ry, left, right, bottom, top, [&](int row, int first, int last) {
    paint_span(row, first, last, paint);
    painted += last - first + 1;
    ++rows;
  });
  note_fill(key, 0, painted == box_area(left, right, bottom, top), left, right, bottom, top);
  count_drawing(rows);  // a cap as tall as a large screen costs as much as a fill
}

// The shape the pen leaves at one point: a disc for round ends, otherwise a square.
void Kernel::wide_footprint(PixelPoint at, double rx, double ry) {
  if (stroke_pen.attributes.end == LineEnd::round) {
    fill_ellipse(at, rx, ry, g.colour);
    return;
  }
  const double x = at.x / rx, y = at.y / ry;
  const double square[8] = {x - 1, y - 1, x + 1, y - 1, x + 1, y + 1, x - 1, y + 1};
  fill_pen_polygon(square, 4, rx, ry, g.colour);
}

// The end of a line at `at`, reaching out along (ux, uy).
void Kernel::wide_cap(const PendingCap& cap, PixelPoint at, double ux, double uy) {
  const double rx = cap.radius_x, ry = cap.radius_y;
  const double x = at.x / rx, y = at.y / ry;
  const double nx = -uy, ny = ux;
  switch (cap.attributes.end) {
    case LineEnd::butt:
      return;
    case LineEnd::square: {
      const double box[8] = {x + nx, y + ny, x + nx + ux, y + ny + uy, x - nx + ux, y - ny + uy, x - nx, y - ny};
      fill_pen_polygon(box, 4, rx, ry, cap.colour);
      return;
    }
    case LineEnd::triangular: {
      const double tip[6] = {x + nx, y + ny, x + ux, y + uy, x - nx, y - ny};
      fill_pen_polygon(tip, 3, rx, ry, cap.colour);
      return;
    }
    case LineEnd::round:
      fill_ellipse(at, rx, ry, cap.colour);
      return;
  }
}

// The corner where the line that ended at before.end turns into the direction (ux, uy).
void Kernel::wide_join(const PendingCap& before, double ux, double uy) {
  const double rx = before.radius_x, ry = before.radius_y;
  const double x = before.end.x / rx, y = before.end.y / ry;
  const double dot = before.ux * ux + before.uy * uy;
  const double cross = before.ux * uy - before.uy * ux;
  if (cross == 0 && dot > 0) return;  // straight on
  // The outer side of the corner: right of a left turn, left of a right turn.
  const double side = cross > 0 ? -1 : 1;
  const double n1x = -before.uy * side, n1y = before.ux * side;
  const double n2x = -uy * side, n2y = ux * side;
  const double bevel[6] = {x, y, x + n1x, y + n1y, x + n2x, y + n2y};

  LineJoin join = before.attributes.join;
  if (join == LineJoin::mitre || join == LineJoin::mitre_bevel) {
    // The mitre is 1 / sin(half the angle between the lines) line widths long; a longer one
    // than the limit is cut back to the bevel.
    const double limit = std::max(before.attributes.mitre_limit, 1.0);
    const double length = 1 / std::sqrt((1 + dot) / 2);
    if (!(length <= limit)) join = LineJoin::bevel;
  }
  switch (join) {
    case LineJoin::none:
      return;
    case LineJoin::round:
      fill_ellipse(before.end, rx, ry, before.colour);
      return;
    case LineJoin::bevel:
      fill_pen_polygon(bevel, 3, rx, ry, before.colour);
      return;
    case LineJoin::triangular: {
      // A point half the width out along the corner's bisector.
      const double bx = n1x + n2x, by = n1y + n2y;
      const double b = std::hypot(bx, by);
      if (!(b > 0)) return fill_pen_polygon(bevel, 3, rx, ry, before.colour);
      const double corner[8] = {x, y, x + n1x, y + n1y, x + bx / b, y + by / b, x + n2x, y + n2y};
      fill_pen_polygon(corner, 4, rx, ry, before.colour);
      return;
    }
    case LineJoin::mitre:
    case LineJoin::mitre_bevel: {
      // Where the two outer edges meet.
      const double tx = (n1x + n2x) / (1 + dot), ty = (n1y + n2y) / (1 + dot);
      const double corner[8] = {x, y, x + n1x, y + n1y, x + tx, y + ty, x + n2x, y + n2y};
      fill_pen_polygon(corner, 4, rx, ry, before.colour);
      return;
    }
  }
}

void Kernel::wide_line(PixelPoint from, PixelPoint to, double rx, double ry, bool joins) {
  const double ax = from.x / rx, ay = from.y / ry, bx = to.x / rx, by = to.y / ry;
  const double dx = bx - ax, dy = by - ay;
  double length = std::sqrt(dx * dx + dy * dy);
  if (!std::isfinite(length)) length = std::hypot(dx, dy);  // squares beyond a double
  if (!(length > 0)) {
    // A line without length is the pen's footprint, unless it continues a line there.
    if (joins && room_->pending_cap.waiting && room_->pending_cap.end.x == from.x && room_->pending_cap.end.y == from.y) return;
    gfx_finish_strokes();
    wide_footprint(from, rx, ry);
    return;
  }
  const double ux = dx / length, uy = dy / length;
  const PendingCap current{true, to, ux, uy, rx, ry, g.colour, stroke_pen.attributes};

  bool joined = false;
  if (joins && room_->pending_cap.waiting) {
    if (room_->pending_cap.end.x == from.x && room_->pending_cap.end.y == from.y &&
        same_pen(room_->pending_cap, rx, ry, g.colour, stroke_pen.attributes)) {
      wide_join(room_->pending_cap, ux, uy);
      joined = true;
      room_->pending_cap.waiting = false;
    } else {
      gfx_finish_strokes();
    }
  }
  if (!joined) wide_cap(current, from, -ux, -uy);

  const double nx = -uy, ny = ux;
  const double body[8] = {ax + nx, ay + ny, bx + nx, by + ny, bx - nx, by - ny, ax - nx, ay - ny};
  fill_pen_polygon(body, 4, rx, ry, g.colour);

  if (joins)
    room_->pending_cap = current;
  else
    wide_cap(current, to, ux, uy);
}

namespace {

// The convex hull of up to 16 points, counter-clockwise, without points along its edges:
// at most 8 corners for the sum of two quadrilaterals. Returns the number of corners.
int convex_hull(PixelPoint* p, int n, PixelPoint* hull) {
  std::sort(p, p + n, [](const PixelPoint& a, const PixelPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto turn = [](const PixelPoint& o, const PixelPoint& a, const PixelPoint& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  int k = 0;
  for (int i = 0; i < n; ++i) {  // the lower chain
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  for (int i = n - 2, lower = k + 1; i >= 0; --i) {  // the upper chain
    while (k >= lower && turn(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  return k - 1;  // the first point came round again
}

// Runs of fewer dashes are drawn without looking.
constexpr int kShortestLookedRun = 8;

}  // namespace

void Kernel::wide_dashes(const WideDashes& d, int first, int end, double rx, double ry) {
  if (end - first >= kShortestLookedRun) {
    // Where the run's dashes lie, as a parallelogram: along the line, and across it along the
    // minor axis (ticks, and the dash walk's whole pixels, stray from it that way only).
    double along_min = INFINITY, along_max = -INFINITY, across_min = INFINITY, across_max = -INFINITY;
    const double major = d.x_major ? d.dx : d.dy;
    for (int i = first; i < end; ++i)
      for (int e = 0; e < 4; e += 2) {
        const double x = d.ends[i][e] - d.x1, y = d.ends[i][e + 1] - d.y1;
        const double s = (d.x_major ? x : y) / major;
        const double across = d.x_major ? y - s * d.dy : x - s * d.dx;
        along_min = std::min(along_min, s);
        along_max = std::max(along_max, s);
        across_min = std::min(across_min, across);
        across_max = std::max(across_max, across);
      }
    // Its corners moved to the corners of the pen's box: the run's reach is their hull.
    PixelPoint corners[16], reach[16];
    int n = 0;
    for (const double s : {along_min, along_max})
      for (const double across : {across_min, across_max})
        for (const double bx : {-d.reach_x, d.reach_x})
          for (const double by : {-d.reach_y, d.reach_y})
            corners[n++] = {d.x1 + s * d.dx + (d.x_major ? 0 : across) + bx,
                            d.y1 + s * d.dy + (d.x_major ? across : 0) + by};
    const int count = convex_hull(corners, n, reach);
    count_drawing(1);  // a look costs about a piece
    if (count >= 3 && count <= 8 && area_painted_in(reach, count, g.colour)) return;
    if (end - first >= 2 * kShortestLookedRun) {
      const int middle = first + (end - first) / 2;
      wide_dashes(d, first, middle, rx, ry);
      wide_dashes(d, middle, end, rx, ry);
      return;
    }
  }
  for (int i = first; i < end; ++i)
    wide_line({static_cast<double>(d.ends[i][0]), static_cast<double>(d.ends[i][1])},
              {static_cast<double>(d.ends[i][2]), static_cast<double>(d.ends[i][3])}, rx, ry, false);
}

void Kernel::gfx_stroke_continue(double x1, double y1, double x2, double y2) {
  double rx, ry;
  if (!stroke_pen.active || g.line_style != 1 || !pen_is_wide(rx, ry)) return;
  gfx_finish_strokes();
  const PixelPoint from = ndc_to_pixel(x1, y1), to = ndc_to_pixel(x2, y2);
  const double dx = (to.x - from.x) / rx, dy = (to.y - from.y) / ry;
  const double length = std::hypot(dx, dy);
  if (!(length > 0)) return;
  room_->pending_cap = {true, to, dx / length, dy / length, rx, ry, g.colour, stroke_pen.attributes};
}

void Kernel::gfx_finish_strokes() {
  if (!room_->pending_cap.waiting) return;
  room_->pending_cap.waiting = false;
  wide_cap(room_->pending_cap, room_->pending_cap.end, room_->pending_cap.ux, room_->pending_cap.uy);
}

}  // namespace penscope
