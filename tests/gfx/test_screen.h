// A kernel drawing on its own surface, brought to the state a freshly opened mode leaves it
// in, without the video layer: only the device size differs between modes here.
#pragma once

#include <set>
#include <utility>

#include "gfx/gfx.h"
#include "platform/platform.h"

namespace penscope::testing {

using Pixels = std::set<std::pair<int, int>>;  // (column, y), y counted up from the bottom row

struct TestScreen {
  explicit TestScreen(int x_max = 639, int y_max = 479, int max_colour = 15) {
    surface.reset(x_max + 1, y_max + 1);
    kernel.surface = &surface;
    GraphicsState& g = kernel.g;
    g.device_x_max = static_cast<uint16_t>(x_max);
    g.device_y_max = static_cast<uint16_t>(y_max);
    g.pixels_per_ndc_x = x_max / GraphicsState::ndc_x_max;
    g.pixels_per_ndc_y = y_max / GraphicsState::ndc_y_max;
    g.max_colour = static_cast<int16_t>(max_colour);
    g.plot_area = {0, 220, 0, 160};
    g.scale_x = g.scale_y = 1.6;
    kernel.gfx_set_plot_area(0, 220, 0, 160);
    g.angles_in_degrees = 1;
    g.colour = 1;
    kernel.gfx_set_line_style(1, 0.0);
  }

  // World units equal normalised units; with a 220 x 160 device they are pixels as well.
  void identity_window() { kernel.gfx_set_window(0, 220, 0, 160); }

  Pixels lit() const {
    Pixels out;
    for (int row = 0; row < surface.height(); ++row)
      for (int column = 0; column < surface.width(); ++column)
        if (surface.pixel(column, row) != 0) out.insert({column, kernel.g.device_y_max - row});
    return out;
  }

  Kernel kernel;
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
