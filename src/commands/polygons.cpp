// PM, FP and EP (HP-GL/2, with --hpgl2): polygon mode records the pen's moves and draws
// into the kernel's polygon buffer instead of drawing them; FP fills the buffer with the
// fill type, EP draws the edges that were drawn with the pen down. Neither moves the pen.
#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/commands.h"
#include "coord/coord.h"
#include "gfx/gfx.h"

namespace penscope {

namespace {

// Where the outline of the subpolygon being recorded begins: the vertex its first edge drawn
// with the pen down starts from (pen-up moves before it only brought the pen there), or
// null when it drew no edge.
const PolygonVertex* outline_start(const PolygonBuffer& b) {
  for (size_t i = b.ring_start + 1; i < b.vertices.size(); ++i)
    if (b.vertices[i].flags & kVertexPenDown) return &b.vertices[i - 1];
  return nullptr;
}

// The kernel's pen and current point, put back when a fill or an edge is done.
class SavedPen {
 public:
  explicit SavedPen(Kernel& k)
      : k_(k), g_(k.state()), cx_(g_.current_x), cy_(g_.current_y), rx_(g_.reference_x), ry_(g_.reference_y),
        down_(g_.kernel_pen_down != 0) {}
  ~SavedPen() {
    k_.gfx_finish_strokes();
    k_.gfx_set_current_ndc(cx_, cy_);
    k_.gfx_set_reference_ndc(rx_, ry_);
    k_.gfx_set_pen_down(down_);
  }
  SavedPen(const SavedPen&) = delete;
  SavedPen& operator=(const SavedPen&) = delete;

 private:
  Kernel& k_;
  const GraphicsState& g_;
  double cx_, cy_, rx_, ry_;
  bool down_;
};

// A vertex (normalised, turned) in the plotter units of the frame.
Point vertex_to_plu(const Run& run, const PolygonVertex& v) {
  const Kernel& k = run.kernel;
  const GraphicsState& g = k.state();
  double x = v.x, y = v.y;
  k.unrotate(x, y);
  x = (x - g.viewport.x_min) / g.user_scale_x + g.user_window_x_min;
  y = (y - g.viewport.y_min) / g.user_scale_y + g.user_window_y_min;
  if (run.plotter.scaling_on == 1) user_to_plu(run, x, y);
  return {x, y};
}

struct HatchEdge {
  double t_low, t_high;  // across the hatch lines
  double u_low, du_dt;   // along them, from the lower end
  int winding;
  int first, end;        // lines first <= k < end cross it (counted from the first line)
};

// One pass of parallel lines at `angle` degrees, `spacing` apart on the grid through the fill
// anchor, drawn where they lie inside the polygon by the rule.
void hatch_pass(Run& run, const std::vector<Point>& p, const std::vector<size_t>& ring_ends, FillRule rule,
                double spacing, double angle) {
  double a = std::fmod(angle, 180.0);
  if (a < 0) a += 180.0;
  const double theta = a * kRadiansPerDegree;
  const double dx = std::cos(theta), dy = std::sin(theta);  // along the lines
  const double nx = -dy, ny = dx;                           // across them
  const FillAnchor& anchor = run.plotter.fill_anchor;
  const double ax = anchor.plu_x, ay = anchor.plu_y;

  std::vector<HatchEdge> edges;
  double t_min = INFINITY, t_max = -INFINITY;
  size_t begin = 0;
  for (size_t end : ring_ends) {
    for (size_t i = begin; i < end; ++i) {
      const Point& s = p[i];
      const Point& e = p[i + 1 < end ? i + 1 : begin];
      const double ts = (s.x - ax) * nx + (s.y - ay) * ny, te = (e.x - ax) * nx + (e.y - ay) * ny;
      const double us = (s.x - ax) * dx + (s.y - ay) * dy, ue = (e.x - ax) * dx + (e.y - ay) * dy;
      if (!std::isfinite(ts) || !std::isfinite(te) || !std::isfinite(us) || !std::isfinite(ue)) return;
      if (ts == te) continue;
      HatchEdge h;
      const bool up = ts < te;
      h.t_low = up ? ts : te;
      h.t_high = up ? te : ts;
      h.u_low = up ? us : ue;
      h.du_dt = ((up ? ue : us) - h.u_low) / (h.t_high - h.t_low);
      h.winding = up ? 1 : -1;
      edges.push_back(h);
      t_min = std::min(t_min, h.t_low);
      t_max = std::max(t_max, h.t_high);
    }
    begin = end;
  }
  if (edges.empty()) return;
  // The lines t = k * spacing with t_min <= t < t_max, as whole numbers from the first.
  const double k_first = std::ceil(t_min / spacing);
  if (!std::isfinite(k_first)) return;
  auto line_index = [&](double t) {
    const double k = std::ceil(t / spacing) - k_first;
    return static_cast<int>(std::max(std::min(k, static_cast<double>(kMaxHatchLines)), 0.0));
  };
  for (HatchEdge& h : edges) {
    h.first = line_index(h.t_low);
    h.end = line_index(h.t_high);
  }
  std::sort(edges.begin(), edges.end(), [](const HatchEdge& x, const HatchEdge& y) { return x.first < y.first; });
  const int lines = line_index(t_max);

  Kernel& k = run.kernel;
  const BatchScope batch(k, lines >= kBatchedHatchLines);
  const bool scaled = run.plotter.scaling_on == 1;
  auto draw = [&](double t, double u0, double u1) {
    double x0 = ax + t * nx + u0 * dx, y0 = ay + t * ny + u0 * dy;
    double x1 = ax + t * nx + u1 * dx, y1 = ay + t * ny + u1 * dy;
    if (scaled) {
      plu_to_user(run, x0, y0);
      plu_to_user(run, x1, y1);
    }
    k.gfx_move(x0, y0);
    k.gfx_draw(x1, y1);
  };

  std::vector<size_t> active;
  std::vector<std::pair<double, int>> crossings;
  size_t next = 0;
  for (int line = 0; line < lines; ++line) {
    while (next < edges.size() && edges[next].first <= line) active.push_back(next++);
    const double t = (k_first + line) * spacing;
    crossings.clear();
    size_t kept = 0;
    for (size_t i : active) {
      const HatchEdge& h = edges[i];
      if (line >= h.end) continue;
      active[kept++] = i;
      if (line >= h.first) crossings.push_back({h.u_low + (t - h.t_low) * h.du_dt, h.winding});
    }
    active.resize(kept);
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].second;
      const bool inside = rule == FillRule::even_odd ? (winding & 1) != 0 : winding != 0;
      if (inside && crossings[i + 1].first > crossings[i].first) draw(t, crossings[i].first, crossings[i + 1].first);
    }
  }
}

void hatch_polygon(Run& run, FillRule rule, bool cross) {
  const PlotterState& ps = run.plotter;
  const FillParams& params = ps.fill_params[ps.fill_type];
  double spacing = params.spacing;
  if (params.spacing_mode == 0) {
    const double dx = ps.p2.x - ps.p1.x, dy = ps.p2.y - ps.p1.y;
    spacing = 0.01 * std::sqrt(dx * dx + dy * dy);
  }
  spacing = std::fabs(spacing);
  if (!(spacing > 0)) return;

  const std::vector<PolygonVertex>& v = run.kernel.polygon.vertices;
  std::vector<Point> p;
  std::vector<size_t> ring_ends;
  p.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    if ((v[i].flags & kVertexStartsRing) && i > 0) ring_ends.push_back(p.size());
    p.push_back(vertex_to_plu(run, v[i]));
  }
  ring_ends.push_back(p.size());

  SavedPen saved(run.kernel);
  hatch_pass(run, p, ring_ends, rule, spacing, params.angle);
  if (cross) hatch_pass(run, p, ring_ends, rule, spacing, params.angle + 90);
}

// The fill anchor's screen pixel, where raster patterns start, as its place within the
// pattern (a far anchor has no pixel of its own).
void anchor_pixel(const Run& run, const RasterPattern& pattern, int& column, int& row) {
  const Kernel& k = run.kernel;
  double x = run.plotter.fill_anchor.plu_x, y = run.plotter.fill_anchor.plu_y;
  if (run.plotter.scaling_on == 1) plu_to_user(run, x, y);
  double nx, ny;
  k.world_to_ndc(x, y, nx, ny);
  k.rotate(nx, ny);
  const PixelPoint p = k.ndc_to_pixel(nx, ny);
  auto within = [](double v, int size) {
    const double m = std::fmod(std::floor(v), size);
    return std::isfinite(m) ? static_cast<int>(m < 0 ? m + size : m) : 0;
  };
  column = within(p.x + 0.5, pattern.width);
  row = within(k.state().device_y_max - std::floor(p.y + 0.5), pattern.height);
}

// How FT's shading (FT 10) or raster pattern (FT 11) covers pixels, or solid.
FillPaint area_paint(const Run& run, int16_t colour) {
  const PlotterState& ps = run.plotter;
  FillPaint paint;
  paint.colour = colour;
  switch (ps.fill_type) {
    case 4: {  // FT 10: shading by its level in per cent
      const double level = std::max(std::min(ps.fill_params[4].spacing, 100.0), 0.0);
      paint.kind = FillPaint::Kind::shading;
      paint.level = truncate_to<int>(level * 64 / 100 + 0.5);
      break;
    }
    case 5: {  // FT 11: a raster pattern of RF
      const int index = truncate_to<int>(ps.fill_params[5].spacing);
      const RasterPattern* pattern =
          index >= 1 && index <= 8 ? &run.hpgl2_state.raster_patterns[static_cast<size_t>(index - 1)] : nullptr;
      if (pattern != nullptr && pattern->width > 0) {
        paint.kind = FillPaint::Kind::pattern;
        paint.pattern = pattern;
        anchor_pixel(run, *pattern, paint.anchor_column, paint.anchor_row);
      }
      break;
    }
    default:
      break;
  }
  return paint;
}

}  // namespace

void close_subpolygon(Run& run) {
  PolygonBuffer& b = run.kernel.polygon;
  if (!b.ring_pending && !b.vertices.empty()) {
    const PolygonVertex* start = outline_start(b);
    const PolygonVertex last = b.vertices.back();
    // A subpolygon that drew is closed with a point where its outline began, drawn if the
    // pen is down, and the pen goes there. One of pen-up moves only is no outline: it
    // closes itself for filling and leaves the pen where it is.
    if (start != nullptr && (start->x != last.x || start->y != last.y)) {
      const PolygonVertex first = *start;
      b.add(first.x, first.y, run.plotter.pen_down == 1);
      move_pen_to_vertex(run, first.x, first.y);
    }
  }
  b.ring_pending = true;
}

void move_pen_to_vertex(Run& run, double x, double y) {
  Kernel& k = run.kernel;
  k.gfx_pen_up();
  k.unrotate(x, y);
  k.gfx_set_current_ndc(x, y);
  k.gfx_set_reference_ndc(x, y);
  k.gfx_where(run.plotter.last_position.x, run.plotter.last_position.y);
}

void polygon_mode_handler(Run& run) {
  Hpgl2State& hs = run.hpgl2_state;
  Kernel& k = run.kernel;
  double value = 0;
  get_val(run, value);
  const int mode = std::max(std::min(truncate_to<int>(value), 2), 0);
  if (mode == 0) {
    hs.polygon_mode = true;
    k.polygon.clear();
    // The pen's place is the first vertex.
    double x = k.state().current_x, y = k.state().current_y;
    k.rotate(x, y);
    k.polygon.add(x, y, false);
    return;
  }
  if (!hs.polygon_mode) return;
  close_subpolygon(run);
  if (mode == 2) hs.polygon_mode = false;
}

void fill_polygon_handler(Run& run) {
  double method = 0;
  get_val(run, method);
  fill_polygon(run, truncate_to<int>(method) == 1 ? FillRule::non_zero : FillRule::even_odd);
}

void fill_polygon(Run& run, FillRule rule) {
  Kernel& k = run.kernel;
  const std::vector<PolygonVertex>& v = k.polygon.vertices;
  if (v.empty()) return;
  page_marked(run, 1);
  const int16_t type = run.plotter.fill_type;
  if (type == 2 || type == 3) {
    hatch_polygon(run, rule, type == 3);
    return;
  }
  k.gfx_finish_strokes();
  k.gfx_fill_polygon(v.data(), v.size(), rule, area_paint(run, k.state().colour));
}

void hpgl2_fill_rect(Run& run, double x0, double y0, double x1, double y1) {
  Kernel& k = run.kernel;
  PolygonVertex corners[4];
  const double x[4] = {x0, x1, x1, x0}, y[4] = {y0, y0, y1, y1};
  for (int i = 0; i < 4; ++i) {
    k.world_to_ndc(x[i], y[i], corners[i].x, corners[i].y);
    k.rotate(corners[i].x, corners[i].y);
    corners[i].flags = i == 0 ? kVertexStartsRing : 0;
  }
  // In the colour the outline and FP draw in.
  k.gfx_fill_polygon(corners, 4, FillRule::even_odd, area_paint(run, k.state().colour));
}

void edge_polygon_handler(Run& run) {
  Kernel& k = run.kernel;
  const std::vector<PolygonVertex>& v = k.polygon.vertices;
  if (v.empty()) return;
  page_marked(run, 1);
  SavedPen saved(k);
  k.gfx_finish_strokes();
  k.gfx_set_pen_down(true);
  size_t begin = 0;
  while (begin < v.size()) {
    size_t end = begin + 1;
    while (end < v.size() && !(v[end].flags & kVertexStartsRing)) ++end;
    // A closed ring drawn all round joins its last edge to its first.
    const PolygonVertex& first = v[begin];
    const PolygonVertex& last = v[end - 1];
    const bool round_trip = end - begin > 2 && first.x == last.x && first.y == last.y &&
                            (v[begin + 1].flags & kVertexPenDown) && (last.flags & kVertexPenDown);
    if (round_trip) k.gfx_stroke_continue(v[end - 2].x, v[end - 2].y, last.x, last.y);
    for (size_t i = begin + 1; i < end; ++i)
      if (v[i].flags & kVertexPenDown) k.gfx_stroke_ndc(v[i - 1].x, v[i - 1].y, v[i].x, v[i].y);
    if (round_trip)
      k.gfx_stroke_drop_cap();
    else
      k.gfx_finish_strokes();
    begin = end;
  }
}

}  // namespace penscope
