// The device line: Bresenham on whole pixels, every pixel one write to the surface. A line on
// the surface walks memory in one loop for either major axis; one that reaches beyond it is
// walked in coordinates, one loop per major axis, and loses the pixels off the surface.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gfx/gfx.h"
#include "gfx/raster/raster.h"
#include "gfx/raster/pixel_walk.h"

namespace penscope {

namespace {

// In a batch, lines shorter than this many pixels (across plus up) are painted at once.
constexpr int kLongestLinePaintedInBatch = 64;

// Pixel coordinates are 16-bit; clamping wider ones keeps every sum below within int.
int to_pixel_range(int v) { return v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v; }

// A line reaching beyond the surface, walked in coordinates: one loop per major axis, and
// the pixels off the surface dropped. Kept out of line, so that the common path stays small.
[[gnu::noinline]] void walk_off_surface(const PixelGrid& screen, int bottom, int x1, int y1, int x2, int y2,
                                        uint8_t value) {
  x1 = to_pixel_range(x1);
  y1 = to_pixel_range(y1);
  x2 = to_pixel_range(x2);
  y2 = to_pixel_range(y2);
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

}  // namespace

void Kernel::dev_line(int x1, int y1, int x2, int y2, int16_t colour) {
  count_drawing(1);
  // In a batch, a short line is painted now where nothing waits to be painted in another
  // colour: stores in one colour come out the same in any order, and keeping it would cost
  // about as much as painting it (dashes of a hatch). A long one is kept, so that a batch
  // painted again (a fill's rows) is found out and passed over.
  if (room_->batch_depth > 0 &&
      (std::abs(x2 - x1) + std::abs(y2 - y1) >= kLongestLinePaintedInBatch ||
       (!room_->batch.empty() && !(room_->batch_tally.one_colour && room_->batch_tally.colour == colour)))) {
    const double ends[4] = {static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                            static_cast<double>(y2)};
    record_item(BatchItem::Kind::line, colour, 0, ends);
    return;
  }
  const PixelGrid screen = surface->grid();
  const uint8_t value = colour >= 0 ? static_cast<uint8_t>(colour) : 0;
  note_write(value);
  const int bottom = g.device_y_max;  // y counts up from here; screen rows count down

  // Both ends on the surface: so is every pixel between them, and none needs a test.
  if (on_surface(screen, x1, bottom, y1) && on_surface(screen, x2, bottom, y2)) {
    // A long level or upright line (hatching, a row of a solid fill) takes the same step at
    // every pixel. Short lines, whose slopes come at random, all take the one walk: a test
    // of the slope for each would cost more than it saves. (run_bench's
    // BM_GeneratedRun/fills: without this loop the 1 MB plot of fills takes 1.29 times the
    // instructions under callgrind, the 1 MB plot of lines 1.06 times.)
    const int ax = std::abs(x2 - x1), ay = std::abs(y2 - y1);
    if (ax + ay > 16 && (ax == 0 || ay == 0)) {
      const ptrdiff_t stride = screen.width;
      uint8_t* p = screen.data + static_cast<ptrdiff_t>(bottom - y1) * stride + x1;
      const ptrdiff_t step = ax != 0 ? (x2 >= x1 ? 1 : -1) : (y2 >= y1 ? -stride : stride);
      for (int n = ax + ay; n >= 0; --n, p += step) *p = value;
      return;
    }
    walk_on_surface(screen, bottom, x1, y1, x2, y2, value);
  } else {
    walk_off_surface(screen, bottom, x1, y1, x2, y2, value);
  }
}

}  // namespace penscope
