// The shapes the kernel draws and what sees them share: rectangles, polygon vertices, fill
// rules and paints, points in normalised units and in pixels.
#pragma once

#include <cstdint>

#include "core/hpgl2_state.h"

namespace penscope {

struct Rect {
  double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
};

// Whether the point lies inside or on the edge of `clip`; never for a NaN.
inline bool inside(const Rect& clip, double x, double y) {
  // Evaluated whole, without a branch per comparison.
  return (x >= clip.x_min) & (x <= clip.x_max) & (y >= clip.y_min) & (y <= clip.y_max);
}

// One vertex of the polygon buffer, in normalised units after the frame turn: the buffer
// keeps where the polygon lies on the paper, whatever the scaling does afterwards.
struct PolygonVertex {
  double x, y;
  uint8_t flags;
};
inline constexpr uint8_t kVertexStartsRing = 1;  // the first vertex of a subpolygon
inline constexpr uint8_t kVertexPenDown = 2;     // the edge that ends here was drawn

enum class FillRule { even_odd, non_zero };

// What covers the pixels of a filled area. Shading and patterns are opaque: their empty
// cells take colour 0, the paper.
struct FillPaint {
  enum class Kind { solid, shading, pattern };
  Kind kind = Kind::solid;
  int16_t colour = 0;  // 0 draws nothing, a negative colour erases (as lines do)
  int level = 0;       // shading: cells of the 8 x 8 order below it take the colour (0..64)
  const RasterPattern* pattern = nullptr;
  int anchor_column = 0, anchor_row = 0;  // screen pixel where the pattern's first cell lies
};

// A point in pixels: columns from the left, rows upward from the bottom row, pixel centres
// on whole numbers.
struct PixelPoint {
  double x, y;
};

// A point of a path in normalised units; `stroke`: a line joins it to the point before.
struct PathPoint {
  double x, y;
  bool stroke;
};

}  // namespace penscope
