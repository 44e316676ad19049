// Strokes passed over where the surface already holds their ink in every pixel (InkCover):
// a dense plot zoomed in covers the screen many times over, and each picture of the window's
// zoom would otherwise paint every pixel again for every stroke across it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/gfx.h"
#include "gfx/raster/raster.h"

namespace penscope {

namespace {

// Strokes asked about, and not found in held blocks, before the blocks are looked at again:
// looking costs about one pass over the surface, where a block that does not hold the ink
// is given up at its first other pixel.
constexpr int kAskedBeforeLooking = 4096;

// Whether every pixel of the block's rows [top, end) and columns [left, right) holds `ink`.
bool block_holds(const PixelGrid& screen, int left, int right, int top, int end, uint8_t ink) {
  const size_t width = static_cast<size_t>(right - left);
  uint8_t want[InkCover::kBlock];
  std::memset(want, ink, sizeof want);
  for (int row = top; row < end; ++row)
    if (std::memcmp(screen.data + static_cast<size_t>(row) * screen.width + left, want, width) != 0) return false;
  return true;
}

}  // namespace

bool Kernel::gfx_covered(const Rect& box) {
  // Only a page drawn anew, drawn as it comes in one-pixel lines.
  if (count_clipped_ || !guarded_ || observer_ || room_->batch_depth > 0 || g.colour <= 0 || g.colour > 255)
    return false;
  // The pixels the box's points may land on, a pixel to spare each way, within the surface
  // (what lies beyond it is not drawn).
  const DeviceTransform& d = g.device;
  const double x0 = d.pixels_per_ndc_x * box.x_min + d.pixel_x_at_zero;
  const double x1 = d.pixels_per_ndc_x * box.x_max + d.pixel_x_at_zero;
  const double y0 = d.pixels_per_ndc_y * box.y_min + d.pixel_y_at_zero;
  const double y1 = d.pixels_per_ndc_y * box.y_max + d.pixel_y_at_zero;
  const double width = surface->width(), height = surface->height();
  auto sane = [](double v) { return v > -1e9 && v < 1e9; };  // never a NaN
  if (!(sane(x0) && sane(x1) && sane(y0) && sane(y1))) return false;
  const int left = static_cast<int>(std::fmax(std::floor(std::fmin(x0, x1)) - 1, 0.0));
  const int right = static_cast<int>(std::fmin(std::ceil(std::fmax(x0, x1)) + 1, width - 1));
  // Rows of the surface count down from its top, where y counts up from device_y_max.
  const double bottom = g.device_y_max;
  const int top_row = static_cast<int>(std::fmax(bottom - std::ceil(std::fmax(y0, y1)) - 1, 0.0));
  const int bottom_row = static_cast<int>(std::fmin(bottom - std::floor(std::fmin(y0, y1)) + 1, height - 1));
  if (left > right || top_row > bottom_row) return false;

  InkCover& c = room_->cover;
  const int ink = g.colour;
  if (c.ink != ink || c.surface != surface || c.surface_resets != surface->resets()) {
    c.ink = ink;
    c.surface = surface;
    c.surface_resets = surface->resets();
    c.columns = (surface->width() + InkCover::kBlock - 1) / InkCover::kBlock;
    c.rows = (surface->height() + InkCover::kBlock - 1) / InkCover::kBlock;
    c.held.assign(static_cast<size_t>(c.columns) * c.rows, 0);
    c.asked = 0;
  }
  const int first_column = left / InkCover::kBlock, last_column = right / InkCover::kBlock;
  const int first_row = top_row / InkCover::kBlock, last_row = bottom_row / InkCover::kBlock;
  auto held = [&] {
    for (int r = first_row; r <= last_row; ++r)
      for (int k = first_column; k <= last_column; ++k)
        if (!c.held[static_cast<size_t>(r) * c.columns + k]) return false;
    return true;
  };
  if (held()) return true;
  if (++c.asked < kAskedBeforeLooking) return false;
  c.asked = 0;
  const PixelGrid screen = surface->grid();
  const int w = surface->width(), h = surface->height();
  for (int r = 0; r < c.rows; ++r)
    for (int k = 0; k < c.columns; ++k) {
      uint8_t& block = c.held[static_cast<size_t>(r) * c.columns + k];
      if (!block)
        block = block_holds(screen, k * InkCover::kBlock, std::min(w, (k + 1) * InkCover::kBlock), r * InkCover::kBlock,
                            std::min(h, (r + 1) * InkCover::kBlock), static_cast<uint8_t>(ink));
    }
  return held();
}

}  // namespace penscope
