// The device line: Bresenham on whole pixels, one loop per major axis, every pixel one
// write to the surface.
#include <cstddef>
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
  const int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
  const int row1 = bottom - y1, row2 = bottom - y2;

  // Every pixel of a line lies in the box of its ends: when both ends are on the surface,
  // as every clipped line's are, the pixels are stored through a pointer with no test each.
  auto on_surface = [&](int column, int row) {
    return static_cast<unsigned>(column) < screen.width && static_cast<unsigned>(row) < screen.height;
  };
  if (on_surface(x1, row1) && on_surface(x2, row2)) {
    const ptrdiff_t width = screen.width;
    uint8_t* p = screen.data + static_cast<ptrdiff_t>(row1) * width + x1;
    const ptrdiff_t dx = x2 >= x1 ? 1 : -1;         // along x
    const ptrdiff_t dy = y2 >= y1 ? -width : width;  // along y: upward is a row up the screen
    // Level, upright and diagonal lines step the same way at every pixel.
    if (ax == 0 || ay == 0 || ax == ay) {
      const ptrdiff_t step = (ax != 0 ? dx : 0) + (ay != 0 ? dy : 0);
      for (int n = ax > ay ? ax : ay; n >= 0; --n, p += step) *p = value;
      return;
    }
    // Otherwise the major step every pixel, and the minor one when the error passes half
    // a pixel, chosen without a branch (it comes at random).
    const int major = ax < ay ? ay : ax, minor = ax < ay ? ax : ay;
    const ptrdiff_t major_step = ax < ay ? dy : dx;
    const ptrdiff_t both_steps = major_step + (ax < ay ? sx : (sy > 0 ? -width : width));
    int error = 0;
    for (int n = major;; --n) {
      *p = value;
      if (n == 0) return;
      const int next = error + 2 * minor;
      const bool over = next >= major;
      error = over ? next - 2 * major : next;
      p += over ? both_steps : major_step;
    }
  }

  int error = 0;
  if (ax < ay) {
    const int step = y2 >= y1 ? 1 : -1;
    int x = x1;
    for (int y = y1;; y += step) {
      screen.write(x, bottom - y, value);
      if (y == y2) return;
      error += 2 * ax;
      if (error >= ay) {
        error -= 2 * ay;
        x += sx;
      }
    }
  }

  const int step = x2 >= x1 ? 1 : -1;
  int row = row1;
  for (int x = x1;; x += step) {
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
