// The rows of pixels a convex piece or an ellipse covers within a box, handed
// to a sink as spans (row, first, last): the one computation that both painting
// a piece and painting the pieces of a batch together use, so that both give
// the same pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "gfx/gfx.h"
#include "gfx/raster/raster.h"

namespace penscope {

// The first whole number >= v, within [lo, hi]; a NaN gives lo. Without
// branches: truncation rounds up below zero and down above it, and std::ceil
// would be a library call.
inline int ceil_within(double v, int lo, int hi) {
  v = v > lo ? v : lo;
  v = v < hi ? v : hi;
  const int i = static_cast<int>(v);
  return i + (i < v);
}

// The edge from a to b over the rows bottom..top whose centres it crosses;
// false when it crosses none (a level edge among them). Finite ends only.
inline bool edge_between(const PixelPoint& a, const PixelPoint& b, int bottom, int top, FillScratch::Edge& e) {
  if (a.y == b.y) return false;
  const PixelPoint& low = a.y < b.y ? a : b;
  const PixelPoint& high = a.y < b.y ? b : a;
  e.first_row = ceil_within(low.y, bottom, top + 1);
  e.end_row = ceil_within(high.y, bottom, top + 1);
  if (e.first_row >= e.end_row) return false;
  e.x_low = low.x;
  e.y_low = low.y;
  e.slope = (high.x - low.x) / (high.y - low.y);
  e.winding = b.y > a.y ? 1 : -1;
  return true;
}

// With a Covered other than NothingCovered, rows are taken in blocks of Covered::block_rows,
// counted from the box's bottom row, and a block whose spans lie within what
// covered(first_row, last_row, first, last) says is painted on each of its rows is passed
// over. Every span of a block lies within the columns its crossings reach on the block's
// first and last rows, as each crossing moves one way along its edge; an ellipse's, within
// those of its row nearest the centre.
template <class Span, class Covered>
void Kernel::convex_spans(const PixelPoint* points, int count, int left, int right, int bottom, int top, Span&& span,
                          Covered&& covered) {
  constexpr int kBlock = std::decay_t<Covered>::block_rows;
  FillScratch::Edge edges[8];
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const PixelPoint a = points[i];
    const PixelPoint b = points[i + 1 < count ? i + 1 : 0];
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
    if (edge_between(a, b, bottom, top, edges[n])) ++n;
  }
  const int columns_end = right + 1;
  auto column = [&](const FillScratch::Edge& e, int row) {
    return ceil_within(e.x_low + (row - e.y_low) * e.slope, left, columns_end);
  };
  // Bands of rows between the corners' rows: within one the same edges cross
  // every row. A convex outline crosses a row twice (a corner on the row counts
  // for one of its edges only), and the span runs from the one crossing to the
  // other.
  int breaks[17];
  int b = 0;
  for (int k = 0; k < n; ++k) {
    breaks[b++] = edges[k].first_row;
    breaks[b++] = edges[k].end_row;
  }
  for (int i = 1; i < b; ++i) {  // a handful: insertion sort
    const int v = breaks[i];
    int j = i;
    for (; j > 0 && breaks[j - 1] > v; --j) breaks[j] = breaks[j - 1];
    breaks[j] = v;
  }
  for (int i = 0; i + 1 < b; ++i) {
    const int from = breaks[i], to = breaks[i + 1];
    if (from == to) continue;
    const FillScratch::Edge* crossing[8];
    int c = 0;
    for (int k = 0; k < n; ++k)
      if (edges[k].first_row <= from && edges[k].end_row >= to) crossing[c++] = &edges[k];
    if (c < 2) continue;
    for (int start = from; start < to;) {
      int end = to;
      if constexpr (kBlock > 0) {
        end = std::min(to, bottom + ((start - bottom) / kBlock + 1) * kBlock);
        int lo = columns_end, hi = left;
        for (int k = 0; k < c; ++k) {
          const int c0 = column(*crossing[k], start), c1 = column(*crossing[k], end - 1);
          lo = std::min(lo, std::min(c0, c1));
          hi = std::max(hi, std::max(c0, c1));
        }
        if (lo >= hi || covered(start, end - 1, lo, std::min(hi - 1, right))) {
          start = end;
          continue;
        }
      }
      if (c == 2) {  // the common band: one edge on each side
        const FillScratch::Edge& e0 = *crossing[0];
        const FillScratch::Edge& e1 = *crossing[1];
        for (int row = start; row < end; ++row) {
          const int c0 = column(e0, row), c1 = column(e1, row);
          const int lo = c0 < c1 ? c0 : c1, hi = c0 < c1 ? c1 : c0;
          if (lo < hi) span(row, lo, std::min(hi - 1, right));
        }
      } else {
        for (int row = start; row < end; ++row) {
          int lo = columns_end, hi = left;
          for (int k = 0; k < c; ++k) {
            const int col = column(*crossing[k], row);
            lo = col < lo ? col : lo;
            hi = col > hi ? col : hi;
          }
          if (lo < hi) span(row, lo, std::min(hi - 1, right));
        }
      }
      start = end;
    }
  }
}

template <class Span, class Covered>
void Kernel::ellipse_spans(PixelPoint centre, double rx, double ry, int left, int right, int bottom, int top,
                           Span&& span, Covered&& covered) {
  constexpr int kBlock = std::decay_t<Covered>::block_rows;
  const double lowest = std::max(std::ceil(centre.y - ry), static_cast<double>(bottom));
  const double highest = std::min(std::floor(centre.y + ry), static_cast<double>(top));
  if (!(lowest <= highest)) return;
  // The columns on a row: the widest on the row nearest the centre.
  auto columns = [&](int row, double& first, double& last) {
    const double t = (row - centre.y) / ry;
    const double half = rx * std::sqrt(std::max(0.0, 1 - t * t));
    first = std::max(std::ceil(centre.x - half), static_cast<double>(left));
    last = std::min(std::floor(centre.x + half), static_cast<double>(right));
  };
  const int end_row = static_cast<int>(highest) + 1;
  for (int start = static_cast<int>(lowest); start < end_row;) {
    int end = end_row;
    int widest_first = 0, widest_last = -1;
    if constexpr (kBlock > 0) {
      end = std::min(end_row, bottom + ((start - bottom) / kBlock + 1) * kBlock);
      // The block's row nearest the centre, whose span holds every other's.
      const int widest = static_cast<int>(std::clamp(std::round(centre.y), static_cast<double>(start),
                                                     static_cast<double>(end - 1)));
      double first, last;
      columns(widest, first, last);
      if (!(first <= last) || covered(start, end - 1, static_cast<int>(first), static_cast<int>(last))) {
        start = end;
        continue;
      }
      widest_first = static_cast<int>(first);
      widest_last = static_cast<int>(last);
    }
    for (int row = start; row < end; ++row) {
      // A row that holds the widest row's span holds its own: no root to take.
      if constexpr (kBlock > 0)
        if (covered.row_holds(row, widest_first, widest_last)) continue;
      double first, last;
      columns(row, first, last);
      if (first <= last) span(row, static_cast<int>(first), static_cast<int>(last));
    }
    start = end;
  }
}

}  // namespace penscope
