// Handing the drawing to an observer: each line and area as the plot asks for it, with the
// pen, the line type and the clip in force.
#include <cmath>

#include "gfx/gfx.h"

namespace penscope {

void Kernel::gfx_set_observer(DrawingObserver* observer, bool raster) {
  observer_ = observer;
  raster_ = observer == nullptr || raster;
  page_open_ = false;
}

void Kernel::open_page() {
  if (page_open_) return;
  page_open_ = true;
  observer_->page_begin();
}

void Kernel::gfx_end_page() {
  if (!observer_) return;
  open_page();
  observer_->page_end();
  page_open_ = false;
}

void Kernel::observe_line(double x1, double y1, double x2, double y2, bool wide) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  open_page();
  Stroke s{x1, y1, x2, y2, {}, {}};
  s.ink.pen = g.pen;
  s.ink.colour = g.colour;
  if (wide) {
    s.ink.wide = true;
    s.ink.radius_x = stroke_pen.radius_x;
    s.ink.radius_y = stroke_pen.radius_y;
    s.ink.attributes = stroke_pen.attributes;
  }
  s.dashes.line_style = g.line_style;
  s.dashes.count = g.dash_count < 0 ? 0 : g.dash_count > kMaxDashes ? kMaxDashes : g.dash_count;
  s.dashes.lengths = dash_lengths_;
  s.dashes.tick_half = g.line_style == 10 ? g.default_scale : g.default_scale * 0.5;
  observer_->stroke(s, g.active_clip);
}

void Kernel::observe_area(const PolygonVertex* vertices, size_t count, FillRule rule, const FillPaint& paint) {
  open_page();
  observer_->fill({vertices, count, rule, paint}, g.active_clip);
}

void Kernel::observe_rect(double x0, double y0, double x1, double y1, int16_t colour) {
  // The corners in the order they go round, each through the mapping and the frame turn.
  PolygonVertex corners[4] = {{x0, y0, kVertexStartsRing}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  for (PolygonVertex& v : corners) {
    world_to_ndc(v.x, v.y, v.x, v.y);
    rotate(v.x, v.y);
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
  }
  FillPaint paint;
  paint.colour = colour;
  observe_area(corners, 4, FillRule::non_zero, paint);
}

}  // namespace penscope
