// The scanline fill: a pixel is filled when its centre lies inside the polygon by the
// even/odd or the non-zero rule. A centre on an edge belongs to the area on the edge's
// right, and an edge covers the rows from its lower end up to, not including, its upper
// end; two polygons that share an edge therefore fill each pixel along it exactly once.
//
// Each edge is worked out from its lower end whichever way it runs, so an edge shared by
// two polygons gives the same crossing in both. Rows are visited once, with the edges that
// cross them; a row with many crossings counts them in a column array instead of sorting.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/raster/convex_spans.h"
#include "gfx/gfx.h"
#include "gfx/raster/raster.h"

namespace penscope {

namespace {

// Polygons with at most this many edges test every edge on every row; larger ones keep a
// list of the edges that cross the row.
constexpr size_t kFewEdges = 16;
// Rows crossed by at most this many edges sort the crossings; more are counted per column.
constexpr size_t kFewCrossings = 64;

// The standard 8 x 8 ordered-dither matrix: a cell is painted while its value is below
// the shading level (0..64).
constexpr uint8_t kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

int positive_mod(int a, int m) {
  const int r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

bool Kernel::pixel_clip_box(int& left, int& right, int& bottom, int& top) const {
  if (surface == nullptr) return false;
  // The pixels a line clipped to the rectangle can reach, as gfx_line_ndc rounds them (a
  // side of no limit reaches past the screen).
  const Rect& clip = g.active_clip;
  const PixelPoint low = ndc_to_pixel(clip.x_min, clip.y_min), high = ndc_to_pixel(clip.x_max, clip.y_max);
  const double l = std::floor(low.x + 0.5), r = std::floor(high.x + 0.5);
  const double b = std::floor(low.y + 0.5), t = std::floor(high.y + 0.5);
  // The surface's rows, counted upward from the bottom row as dev_line counts them.
  const double lowest_row = static_cast<double>(g.device_y_max) - (surface->height() - 1);
  const double lo_x = std::max(l, 0.0), hi_x = std::min(r, static_cast<double>(surface->width() - 1));
  const double lo_y = std::max(b, lowest_row), hi_y = std::min(t, static_cast<double>(g.device_y_max));
  if (!(lo_x <= hi_x && lo_y <= hi_y)) return false;
  left = static_cast<int>(lo_x);
  right = static_cast<int>(hi_x);
  bottom = static_cast<int>(lo_y);
  top = static_cast<int>(hi_y);
  return true;
}

void Kernel::paint_span(int row, int first, int last, const FillPaint& paint) {
  note_fill_write();
  const PixelGrid screen = surface->grid();
  const int screen_row = g.device_y_max - row;
  uint8_t* p = screen.data + static_cast<size_t>(screen_row) * screen.width;
  const uint8_t ink = paint.colour >= 0 ? static_cast<uint8_t>(paint.colour) : 0;
  switch (paint.kind) {
    case FillPaint::Kind::solid:
      solid_span(p, first, last, ink);
      return;
    case FillPaint::Kind::shading: {
      // The row repeats every 8 columns: 8 pixels a store, from the cell of the first.
      const uint8_t* order = kBayer8[screen_row & 7];
      uint8_t cells[16];
      for (int i = 0; i < 8; ++i) cells[i] = cells[i + 8] = order[i] < paint.level ? ink : 0;
      uint64_t eight;
      std::memcpy(&eight, cells + (first & 7), 8);
      int c = first;
      for (; c + 7 <= last; c += 8) std::memcpy(p + c, &eight, 8);
      for (; c <= last; ++c) p[c] = cells[c & 7];
      return;
    }
    case FillPaint::Kind::pattern: {
      const RasterPattern& pattern = *paint.pattern;
      const uint8_t* cells =
          pattern.pens.data() + static_cast<size_t>(positive_mod(screen_row - paint.anchor_row, pattern.height)) *
                                    static_cast<size_t>(pattern.width);
      // One period of the row cell by cell, then copies of what is written, doubling.
      const int n = last - first + 1;
      const int period = std::min(n, static_cast<int>(pattern.width));
      int i = positive_mod(first - paint.anchor_column, pattern.width);
      for (int c = first; c < first + period; ++c) {
        p[c] = cells[i] != 0 ? ink : 0;
        if (++i == pattern.width) i = 0;
      }
      for (int done = period; done < n;) {
        const int more = std::min(done - done % period, n - done);  // whole periods, so the phase holds
        std::memcpy(p + first + done, p + first, static_cast<size_t>(more));
        done += more;
      }
      return;
    }
  }
}

void Kernel::fill_convex(const PixelPoint* points, int count, int16_t colour) {
  if (colour == 0) return;
  count_drawing(1);
  if (room_->batch_depth > 0) {
    if (box_covered_in(colour)) return;
    double corners[16];
    for (int i = 0; i < count; ++i) {
      corners[2 * i] = points[i].x;
      corners[2 * i + 1] = points[i].y;
    }
    record_item(BatchItem::Kind::convex, colour, count, corners);
    return;
  }
  int left, right, bottom, top;
  if (!pixel_clip_box(left, right, bottom, top)) return;
  const PaintKey key = solid_key(colour);
  if (repaint_skips(key, 0, true, left, right, bottom, top)) return;
  int64_t painted = 0;  // pixels: all of the box's when the piece covers it
  note_fill_write();
  const PixelGrid screen = surface->grid();
  const uint8_t ink = key.ink;
  uint64_t rows = 0;
  convex_spans(points, count, left, right, bottom, top, [&](int row, int first, int last) {
    solid_span(screen.data + static_cast<size_t>(g.device_y_max - row) * screen.width, first, last, ink);
    painted += last - first + 1;
    ++rows;
  });
  note_fill(key, 0, painted == box_area(left, right, bottom, top), left, right, bottom, top);
  count_drawing(rows);  // a wide piece costs by its rows, as a fill does
}

void Kernel::fill_pixel_rings(const PixelPoint* points, const size_t* ring_ends, size_t rings, FillRule rule,
                              const FillPaint& paint) {
  if (paint.colour == 0) return;
  if (paint.kind == FillPaint::Kind::pattern &&
      (paint.pattern == nullptr || paint.pattern->width <= 0 || paint.pattern->height <= 0))
    return;
  if (room_->batch_depth > 0) flush_batch();  // painted in the order asked for
  int left, right, bottom, top;
  if (!pixel_clip_box(left, right, bottom, top)) return;
  const PaintKey key = paint_key(paint);
  const uint64_t op = fill_hash(points, ring_ends, rings, rule);
  if (repaint_skips(key, op, true, left, right, bottom, top)) return;
  int64_t painted = 0;  // pixels: all of the box's when the fill covers it
  // Every way out below has painted what it will.
  struct Noted {
    Kernel& k;
    const PaintKey& key;
    uint64_t op;
    const int64_t& painted;
    int left, right, bottom, top;
    ~Noted() { k.note_fill(key, op, painted == box_area(left, right, bottom, top), left, right, bottom, top); }
  } noted{*this, key, op, painted, left, right, bottom, top};

  FillScratch& s = room_->fill_scratch;
  s.edges.clear();
  int first_row = top + 1, end_row = bottom;
  size_t begin = 0;
  for (size_t ring = 0; ring < rings; ++ring) {
    const size_t end = ring_ends[ring];
    for (size_t i = begin; i < end; ++i) {
      const PixelPoint a = points[i];
      const PixelPoint b = points[i + 1 < end ? i + 1 : begin];
      // A point off every finite place has no edge to give; the ring closes past it.
      if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) continue;
      FillScratch::Edge e;
      if (!edge_between(a, b, bottom, top, e)) continue;
      s.edges.push_back(e);
      first_row = std::min(first_row, e.first_row);
      end_row = std::max(end_row, e.end_row);
    }
    begin = end;
  }
  if (s.edges.empty()) return;
  count_drawing(static_cast<uint64_t>(end_row - first_row));
  const bool even_odd = rule == FillRule::even_odd;
  auto inside = [even_odd](int winding) { return even_odd ? (winding & 1) != 0 : winding != 0; };

  const size_t edge_count = s.edges.size();
  const bool few_edges = edge_count <= kFewEdges;
  if (!few_edges) {
    // Edges bucketed by their first row.
    const size_t rows = static_cast<size_t>(end_row - first_row);
    s.row_start.assign(rows + 1, 0);
    for (const FillScratch::Edge& e : s.edges) ++s.row_start[static_cast<size_t>(e.first_row - first_row) + 1];
    for (size_t r = 0; r < rows; ++r) s.row_start[r + 1] += s.row_start[r];
    // The edges themselves are put in that order, so that the rows read them in the
    // order they lie in memory.
    s.sorted.resize(edge_count);
    s.active.assign(s.row_start.begin(), s.row_start.end() - 1);  // next free place per bucket
    for (size_t i = 0; i < edge_count; ++i) {
      const int slot = s.active[static_cast<size_t>(s.edges[i].first_row - first_row)]++;
      s.sorted[static_cast<size_t>(slot)] = s.edges[i];
    }
    s.edges.swap(s.sorted);
    s.active.clear();
  }

  const int columns_end = right + 1;  // crossings right of the box count there
  auto column_of = [&](const FillScratch::Edge& e, int row) {
    return ceil_within(e.x_low + (row - e.y_low) * e.slope, left, columns_end);
  };
  for (int row = first_row; row < end_row; ++row) {
    s.crossings.clear();
    if (few_edges) {
      for (const FillScratch::Edge& e : s.edges)
        if (row >= e.first_row && row < e.end_row) s.crossings.push_back({column_of(e, row), e.winding});
    } else {
      const size_t bucket = static_cast<size_t>(row - first_row);
      for (int k = s.row_start[bucket]; k < s.row_start[bucket + 1]; ++k) s.active.push_back(k);
      if (s.active.size() > kFewCrossings) {
        // Many crossings: each column's share of the winding, then one pass along the row.
        const size_t width = static_cast<size_t>(columns_end - left + 1);
        if (s.delta.size() < width) s.delta.assign(width, 0);
        int* delta = s.delta.data() - left;
        int lo = columns_end, hi = left;
        size_t kept = 0;
        for (size_t k = 0; k < s.active.size(); ++k) {
          const int index = s.active[k];
          const FillScratch::Edge& e = s.edges[static_cast<size_t>(index)];
          const int column = column_of(e, row);
          delta[column] += e.winding;
          lo = column < lo ? column : lo;
          hi = column > hi ? column : hi;
          if (row + 1 < e.end_row) s.active[kept++] = index;
        }
        s.active.resize(kept);
        int winding = 0, span_start = -1;
        for (int c = lo; c <= hi; ++c) {
          winding += delta[c];
          delta[c] = 0;
          const bool in = c <= right && inside(winding);
          if (in && span_start < 0) span_start = c;
          if (!in && span_start >= 0) {
            paint_span(row, span_start, c - 1, paint);
            painted += c - span_start;
            span_start = -1;
          }
        }
        if (span_start >= 0) {
          const int last = std::min(hi, right);
          paint_span(row, span_start, last, paint);
          painted += last - span_start + 1;
        }
        continue;
      }
      size_t kept = 0;
      for (size_t k = 0; k < s.active.size(); ++k) {
        const int index = s.active[k];
        const FillScratch::Edge& e = s.edges[static_cast<size_t>(index)];
        s.crossings.push_back({column_of(e, row), e.winding});
        if (row + 1 < e.end_row) s.active[kept++] = index;
      }
      s.active.resize(kept);
    }
    if (s.crossings.empty()) continue;

    // Insertion sort: the crossings of a row come nearly in order.
    for (size_t i = 1; i < s.crossings.size(); ++i) {
      const FillScratch::Crossing c = s.crossings[i];
      size_t j = i;
      for (; j > 0 && s.crossings[j - 1].column > c.column; --j) s.crossings[j] = s.crossings[j - 1];
      s.crossings[j] = c;
    }
    int winding = 0;
    for (size_t i = 0; i + 1 < s.crossings.size(); ++i) {
      winding += s.crossings[i].winding;
      const int from = s.crossings[i].column, to = s.crossings[i + 1].column - 1;
      if (from <= to && from <= right && inside(winding)) {
        const int last = std::min(to, right);
        paint_span(row, from, last, paint);
        painted += last - from + 1;
      }
    }
  }
}

void Kernel::gfx_fill_polygon(const PolygonVertex* vertices, size_t count, FillRule rule, const FillPaint& paint) {
  if (observer_) {
    if (paint.colour != 0) observe_area(vertices, count, rule, paint);
    if (!raster_) return;
  }
  FillScratch& s = room_->fill_scratch;
  s.points.clear();
  s.ring_ends.clear();
  for (size_t i = 0; i < count; ++i) {
    if ((vertices[i].flags & kVertexStartsRing) && i > 0) s.ring_ends.push_back(s.points.size());
    s.points.push_back(ndc_to_pixel(vertices[i].x, vertices[i].y));
  }
  if (s.points.empty()) return;
  s.ring_ends.push_back(s.points.size());
  drew_ |= paint.colour != 0;  // colour 0 draws nothing, as for lines
  // The rings are copied out: filling reuses the scratch space for its edges only.
  fill_pixel_rings(s.points.data(), s.ring_ends.data(), s.ring_ends.size(), rule, paint);
}

void Kernel::gfx_fill_rect(double x0, double y0, double x1, double y1, int16_t colour, int left, int right,
                           int bottom, int top) {
  if (observer_) {
    if (colour != 0) observe_rect(x0, y0, x1, y1, colour);
    if (!raster_) return;
  }
  int16_t col0, row0, col1, row1;
  gfx_world_to_pixel(x0, y0, col0, row0);
  gfx_world_to_pixel(x1, y1, col1, row1);
  const int x_max = g.device_x_max, y_max = g.device_y_max;
  int c0 = col0, c1 = col1;
  int r0 = y_max - row0, r1 = y_max - row1;  // rows counted upward, as dev_line takes them

  // Inside the pixel box: nothing when both ends lie beyond one side.
  auto pull_inside = [](int& a, int& b, int low, int high) {
    if (a < low) {
      if (b < low) return false;
      a = low;
    } else if (a > high) {
      if (b > high) return false;
      a = high;
    }
    if (b < low) b = low;
    if (b > high) b = high;
    return true;
  };
  if (!pull_inside(c0, c1, left, right) || !pull_inside(r0, r1, bottom, top)) return;

  c0 = std::clamp(c0, 0, x_max);
  c1 = std::clamp(c1, 0, x_max);
  r0 = std::clamp(r0, 0, y_max);
  r1 = std::clamp(r1, 0, y_max);
  if (r0 > r1) std::swap(r0, r1);
  const BatchScope batch(*this, (r1 - r0 + 1.0) * (c1 - c0 + 1.0) >= kBatchedFillPixels);
  for (int y = r0; y <= r1; ++y) dev_line(c0, y, c1, y, colour);
}

}  // namespace penscope
