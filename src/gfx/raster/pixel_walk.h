// The Bresenham walk through the surface's memory, shared by dev_line and the paths of
// gfx_path_ndc, so that a path's strokes are walked in the path's own loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/surface.h"

namespace penscope {

// Whether the pixel at column and upward row y is on the screen, for any int arguments.
inline bool on_surface(const PixelGrid& screen, int column, int bottom, int y) {
  const int64_t row = int64_t{bottom} - y;
  return static_cast<unsigned>(column) < screen.width && static_cast<uint64_t>(row) < screen.height;
}

// One step of a walk: one `major` further, and one `minor` further when the error
// reaches the line's length. The choice is made by masks, without a branch (its pattern
// along a line is as good as random), so a step waits only on the error before it.
// Measured, it is a close call: on the 1 MB generated lines under callgrind the masks cost
// 11 % more instructions and save 38 % of the mispredicted branches; dev_line_bench's
// BM_DevLine, one line drawn again and again, lets the processor learn the branch and runs
// twice as fast with it; whole runs of the 10 MB lines differ by less than their noise.
struct WalkStep {
  int length, twice_minor, error_back, threshold;
  ptrdiff_t major, minor;

  // The walk of a step of dx, dy on rows `stride` bytes apart, y counted up. An axis that
  // does not move counts as running right or up: where the off-surface walk steps toward
  // an end equal to the start (> against >=), that axis never moves, so either serves.
  static WalkStep of(int dx, int dy, ptrdiff_t stride) {
    const int ax = std::abs(dx), ay = std::abs(dy);
    const ptrdiff_t x_step = dx >= 0 ? 1 : -1;
    const ptrdiff_t y_step = dy >= 0 ? -stride : stride;  // y up is a row up
    const bool y_major = ax < ay;
    const int length = y_major ? ay : ax, twice_minor = 2 * (y_major ? ax : ay);
    return {length, twice_minor, 2 * length, length - twice_minor, y_major ? y_step : x_step,
            y_major ? x_step : y_step};
  }

  // `at` is a pixel's address, or its offset from the first.
  template <class Place>
  void operator()(Place& at, int& error) const {
    const int below = threshold - 1 - error;                         // negative: a diagonal step
    const ptrdiff_t diagonal = static_cast<ptrdiff_t>(below >> 31);  // all ones or zero
    error += twice_minor - (error_back & static_cast<int>(diagonal));
    at += major + (minor & diagonal);
  }
};

// The `length` + 1 pixels of a walk from p, as Bresenham steps them with the error
// starting at 0. After n steps the error is 2 * minor * n less 2 * length times the minor
// steps taken, floor((2 * minor * n + length) / (2 * length)), so a long line is walked
// from both of its halves at once: the two walks do not wait on each other
// (dev_line_bench's BM_DevLine: 1.5 to 1.6 times as fast as one walk on lines across the
// screen, 984 against 1616 ns shallow, 814 against 1285 ns diagonal).
inline void walk(uint8_t* p, const WalkStep& step, uint8_t value) {
  const int length = step.length;
  int error = 0;
  if (length < 16) {
    *p = value;
    for (int n = length; n > 0; --n) {
      step(p, error);
      *p = value;
    }
    return;
  }
  // Each half walks `count` pixels; with an even number in all, they share the middle one.
  const int count = (length + 2) / 2, middle = length + 1 - count;
  const int64_t twice_length = 2 * int64_t{length}, ahead = int64_t{step.twice_minor} * middle;
  const int64_t minor_steps = (ahead + length) / twice_length;
  uint8_t* q = p + middle * step.major + static_cast<ptrdiff_t>(minor_steps) * step.minor;
  int q_error = static_cast<int>(ahead - twice_length * minor_steps);
  for (int n = count - 1; n > 0; --n) {
    *p = value;
    *q = value;
    step(p, error);
    step(q, q_error);
  }
  *p = value;
  *q = value;
}

// The walk of a stroke of dx, dy too long for the step tables below, kept out of line: a
// path's own loop then keeps all it needs in registers. Its step is made there too: passed
// in, it would go through memory.
[[gnu::noinline]] void walk_long_stroke(uint8_t* p, int dx, int dy, ptrdiff_t stride, uint8_t value);

// Every step of kReach pixels or less each way (kReach - 1 to the right and up), as the
// offsets of the pixels of its line from the first for one row stride, walked as `walk`
// walks it. A short line (most strokes of a glyph or an arc) is then kStores stores, found
// by its step alone, with no loop of a length or a slope test for the processor to guess.
// The offsets past a line's end repeat its last pixel: every store of a line writes the
// same value, so a pixel written twice looks the same.
template <int kReach>
class StepTable {
 public:
  static constexpr int kStores = kReach + 1;  // the pixels of the longest line it holds

  // Whether the table holds the step dx, dy.
  static bool holds(int dx, int dy) {
    return (static_cast<unsigned>(dx + kReach) | static_cast<unsigned>(dy + kReach)) < 2 * kReach;
  }
  // The table for `stride`, worked out again only when the stride changes.
  void use_stride(ptrdiff_t stride) {
    if (stride != stride_) build(stride);
  }
  // The table's offsets start here; a step's are at `place(dx, dy)` from it.
  const int32_t* data() const { return table_.data(); }
  static size_t place(int dx, int dy) {
    return (static_cast<size_t>(dx + kReach) * 2 * kReach + static_cast<size_t>(dy + kReach)) * kStores;
  }

 private:
  void build(ptrdiff_t stride) {
    stride_ = stride;
    table_.assign(size_t{2 * kReach} * 2 * kReach * kStores, 0);
    for (int dx = -kReach; dx < kReach; ++dx)
      for (int dy = -kReach; dy < kReach; ++dy) {
        const WalkStep step = WalkStep::of(dx, dy, stride);
        int32_t* out = table_.data() + place(dx, dy);
        int error = 0;
        ptrdiff_t offset = 0;
        for (int n = 0; n < kStores; ++n) {
          out[n] = static_cast<int32_t>(offset);
          if (n < step.length) step(offset, error);
        }
      }
  }

  ptrdiff_t stride_ = 0;
  std::vector<int32_t> table_;
};

// The steps of most strokes, and of nearly all the rest.
using ShortSteps = StepTable<8>;
using MediumSteps = StepTable<16>;

// The line between two pixels on the surface (y counted up from row `bottom`).
inline void walk_on_surface(const PixelGrid& screen, int bottom, int x1, int y1, int x2, int y2, uint8_t value) {
  const ptrdiff_t stride = screen.width;
  walk(screen.data + static_cast<ptrdiff_t>(bottom - y1) * stride + x1, WalkStep::of(x2 - x1, y2 - y1, stride), value);
}

}  // namespace penscope
