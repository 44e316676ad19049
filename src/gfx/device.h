// Where the drawing lands on the screen, and what clips it.
#pragma once

namespace penscope {

// Normalised units -> pixels (rows counted upward from the bottom row):
// pixel = pixels_per_ndc * ndc + pixel_at_zero. The screen's own maps the normalised space
// onto the whole screen; --fit maps each page's drawing onto it instead.
struct DeviceTransform {
  double pixels_per_ndc_x = 0, pixels_per_ndc_y = 0;
  double pixel_x_at_zero = 0, pixel_y_at_zero = 0;
};

// What clips the drawing: the plotter's own limits (the plot area, P1-P2 with a window the
// plot set), or only a window the plot set, on a page fitted to its drawing (--fit).
enum class ClipLimits { plotter, window_only };

}  // namespace penscope
