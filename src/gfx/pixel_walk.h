// The Bresenham walk through the surface's memory, shared by dev_line and the paths of
// gfx_path_ndc, so that a path's strokes are walked in the path's own loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/platform.h"

namespace penscope {

// Whether the pixel at column and upward row y is on the screen, for any int arguments.
inline bool on_surface(const PixelView& screen, int column, int bottom, int y) {
  const int64_t row = int64_t{bottom} - y;
  return static_cast<unsigned>(column) < screen.width && static_cast<uint64_t>(row) < screen.height;
}

// `length` + 1 pixels from p, each step one `major` further and one `minor` further
// whenever the error reaches `length`. The step is chosen without a branch (its pattern
// along a line is as good as random): from tables of two.
inline void walk(uint8_t* p, int length, int twice_minor, ptrdiff_t major, ptrdiff_t minor, uint8_t value) {
  const ptrdiff_t steps[2] = {major, major + minor};
  const int error_steps[2] = {twice_minor, twice_minor - 2 * length};
  const int threshold = length - twice_minor;  // the error after this step reaches length
  int error = 0;
  *p = value;
  for (int n = length; n > 0; --n) {
    const int minor_step = error >= threshold;
    error += error_steps[minor_step];
    p += steps[minor_step];
    *p = value;
  }
}

// The line between two pixels on the surface (y counted up from row `bottom`).
inline void walk_on_surface(const PixelView& screen, int bottom, int x1, int y1, int x2, int y2, uint8_t value) {
  const int ax = std::abs(x2 - x1), ay = std::abs(y2 - y1);
  const ptrdiff_t stride = screen.width;
  uint8_t* p = screen.data + static_cast<ptrdiff_t>(bottom - y1) * stride + x1;
  // Where the off-surface walk steps toward an end equal to the start (> against >=),
  // that axis never moves, so one choice of direction serves both.
  const ptrdiff_t x_step = x2 >= x1 ? 1 : -1;
  const ptrdiff_t y_step = y2 >= y1 ? -stride : stride;  // y up is a row up
  const bool y_major = ax < ay;
  walk(p, y_major ? ay : ax, 2 * (y_major ? ax : ay), y_major ? y_step : x_step, y_major ? x_step : y_step, value);
}

}  // namespace penscope
