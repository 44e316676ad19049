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

// Where the line's pixels go. A line whose two ends are on the screen stays on it (its
// pixels lie within the box of its ends), so it is written through a plain pointer; any
// other line has each pixel checked and those off the screen dropped.
struct OnScreen {
  uint8_t* pixel;
  ptrdiff_t width;
  void start(const PixelView& s, int column, int row) {
    pixel = s.data + static_cast<ptrdiff_t>(row) * s.width + column;
    width = s.width;
  }
  void put(uint8_t value) const { *pixel = value; }
  void step_column(int d) { pixel += d; }
  void step_row(int d) { pixel += d * width; }
};

struct Checked {
  PixelView screen;
  int column, row;
  void start(const PixelView& s, int c, int r) {
    screen = s;
    column = c;
    row = r;
  }
  void put(uint8_t value) const { screen.write(column, row, value); }
  void step_column(int d) { column += d; }
  void step_row(int d) { row += d; }
};

// From (x1, y1) to (x2, y2), y counted upward from row `bottom`; both ends written.
template <typename Target>
void bresenham(const PixelView& screen, int bottom, int x1, int y1, int x2, int y2, uint8_t value) {
  Target t;
  t.start(screen, x1, bottom - y1);
  const int ax = std::abs(x2 - x1), ay = std::abs(y2 - y1);
  int error = 0;

  if (ax < ay) {
    const int sx = x2 > x1 ? 1 : -1;
    const int row_step = y2 >= y1 ? -1 : 1;  // rows count down the screen
    for (int n = ay;; --n) {
      t.put(value);
      if (n == 0) return;
      t.step_row(row_step);
      error += 2 * ax;
      if (error >= ay) {
        error -= 2 * ay;
        t.step_column(sx);
      }
    }
  }

  const int row_step = y2 > y1 ? -1 : 1;
  const int sx = x2 >= x1 ? 1 : -1;
  for (int n = ax;; --n) {
    t.put(value);
    if (n == 0) return;
    t.step_column(sx);
    error += 2 * ay;
    if (error >= ax) {
      error -= 2 * ax;
      t.step_row(row_step);
    }
  }
}

}  // namespace

void Kernel::dev_line(int16_t /*page*/, int x1, int y1, int x2, int y2, int16_t colour) {
  x1 = to_pixel_range(x1);
  y1 = to_pixel_range(y1);
  x2 = to_pixel_range(x2);
  y2 = to_pixel_range(y2);
  const PixelView screen = surface->view();
  const uint8_t value = colour >= 0 ? static_cast<uint8_t>(colour) : 0;
  const int bottom = g.device_y_max;  // y counts up from here; screen rows count down
  const auto on_screen = [&screen, bottom](int x, int y) {
    return static_cast<unsigned>(x) < screen.width && static_cast<unsigned>(bottom - y) < screen.height;
  };
  if (on_screen(x1, y1) && on_screen(x2, y2))
    bresenham<OnScreen>(screen, bottom, x1, y1, x2, y2, value);
  else
    bresenham<Checked>(screen, bottom, x1, y1, x2, y2, value);
}

}  // namespace penscope
