// The screen's pixels: a byte buffer of colour values and the plain grid a line drawer
// writes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace penscope {

// A plain pointer-width-height grid of the screen's pixels. A line drawer copies it into
// locals, so the per-pixel store does not reload the surface's fields after every write.
struct PixelGrid {
  uint8_t* data;
  unsigned width;
  unsigned height;

  // A pixel off the surface is dropped: a real BIOS would scribble somewhere in video
  // memory, we must not write outside the buffer.
  void write(int column, int row, uint8_t value) const {
    if (static_cast<unsigned>(column) < width && static_cast<unsigned>(row) < height)
      data[static_cast<size_t>(row) * width + static_cast<unsigned>(column)] = value;
  }
};

// The screen: one byte per pixel holding the mode's colour value, row 0 at the top.
class Surface {
 public:
  // Allocates (or clears) width x height pixels of colour value 0.
  void reset(int width, int height);

  PixelGrid grid() {
    return {pixels_.data(), static_cast<unsigned>(width_), static_cast<unsigned>(height_)};
  }
  void write_pixel(int column, int row, uint8_t value) { grid().write(column, row, value); }
  uint8_t pixel(int column, int row) const {
    return pixels_[static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(column)];
  }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // How many times the surface was cleared: what was painted before is gone since.
  uint64_t resets() const { return resets_; }

 private:
  int width_ = 0;
  int height_ = 0;
  uint64_t resets_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace penscope
