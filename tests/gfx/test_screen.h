// A kernel opened by gfx_init on a mode of any size, drawing on a surface of that size, so
// that kernel tests start from exactly the state a real mode leaves.
#pragma once

#include <cmath>
#include <set>
#include <utility>

#include "gfx/gfx.h"
#include "labels/labels.h"
#include "platform/pc.h"
#include "platform/surface.h"
#include "support/kernel_access.h"
#include "video/video.h"

namespace penscope::testing {

using Pixels = std::set<std::pair<int, int>>;  // (column, y), y counted up from the bottom row

struct TestScreen {
  explicit TestScreen(int x_max = 639, int y_max = 479, int max_colour = 15) {
    VideoMode mode = *forced_mode_rows[3];
    mode.x_max = static_cast<uint16_t>(x_max);
    mode.y_max = static_cast<uint16_t>(y_max);
    mode.colours = static_cast<uint16_t>(max_colour);
    gfx_init(kernel, pc, mode);
    surface.reset(x_max + 1, y_max + 1);
    kernel.surface = &surface;
  }

  // World units equal normalised units; with a 220 x 160 device they are pixels as well.
  void identity_window() { kernel.gfx_set_window(0, 220, 0, 160); }

  // The frame turned by `radians` about its centre, as only a quarter turn (RO) sets it in a
  // plot: the general turn tests the rotation the whole way.
  void turn_frame(double radians) {
    writable_state(kernel).rotation_cos = std::cos(radians);
    writable_state(kernel).rotation_sin = std::sin(radians);
  }

  Pixels lit() const {
    Pixels out;
    for (int row = 0; row < surface.height(); ++row)
      for (int column = 0; column < surface.width(); ++column)
        if (surface.pixel(column, row) != 0) out.insert({column, kernel.state().device_y_max - row});
    return out;
  }

  Kernel kernel{standard_font()};
  PcPlatform pc;
  Surface surface;
};

// The pixels of a horizontal, vertical or 45-degree segment, both ends included.
inline Pixels segment(int x1, int y1, int x2, int y2) {
  Pixels out;
  const int sx = (x2 > x1) - (x2 < x1), sy = (y2 > y1) - (y2 < y1);
  for (int x = x1, y = y1;; x += sx, y += sy) {
    out.insert({x, y});
    if (x == x2 && y == y2) break;
  }
  return out;
}

inline Pixels& operator+=(Pixels& a, const Pixels& b) {
  a.insert(b.begin(), b.end());
  return a;
}

}  // namespace penscope::testing
