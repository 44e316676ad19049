// The device line: Bresenham on whole pixels, one loop per major axis, every pixel one
// write to the surface.
#include <cstdint>
#include <cstdlib>

#include "gfx/gfx.h"

namespace penscope {

namespace {

// Pixel coordinates are 16-bit; clamping wider ones keeps every sum below within int.
int to_pixel_range(int v) { return v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v; }

}  // namespace

void Kernel::dev_line(int16_t /*page*/, int x1, int y1, int x2, int y2, int16_t colour) {
  x1 = to_pixel_range(x1);
  y1 = to_pixel_range(y1);
  x2 = to_pixel_range(x2);
  y2 = to_pixel_range(y2);
  const PixelView screen = surface->view();
  const uint8_t value = colour >= 0 ? static_cast<uint8_t>(colour) : 0;
  const int bottom = g.device_y_max;  // y counts up from here; screen rows count down
  const int ax = std::abs(x2 - x1), ay = std::abs(y2 - y1);
  int error = 0;

  if (ax < ay) {
    const int sx = x2 > x1 ? 1 : -1;
    const int sy = y2 >= y1 ? 1 : -1;
    int x = x1;
    for (int y = y1;; y += sy) {
      screen.write(x, bottom - y, value);
      if (y == y2) return;
      error += 2 * ax;
      if (error >= ay) {
        error -= 2 * ay;
        x += sx;
      }
    }
  }

  const int sy = y2 > y1 ? 1 : -1;
  const int sx = x2 >= x1 ? 1 : -1;
  int row = bottom - y1;
  for (int x = x1;; x += sx) {
    screen.write(x, row, value);
    if (x == x2) return;
    error += 2 * ay;
    if (error >= ax) {
      error -= 2 * ax;
      row -= sy;
    }
  }
}

}  // namespace penscope
