// The interpreter's model of the plotter.
#pragma once

#include <cstdint>

namespace penscope {

struct Point {
  double x = 0, y = 0;
};

// {xmin, xmax, ymin, ymax}
struct UserWindow {
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

// {xmin, ymin, xmax, ymax}
struct ScLimits {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

// {x1, y1, x2, y2}
struct Corners {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Pixel bounds of the clip rectangle; bottom and top count upward from the bottom row.
struct PixelBox {
  int16_t left = 0, right = 0, bottom = 0, top = 0;
};

// Hatch spacing and angle of one fill type.
struct FillParams {
  int16_t spacing_mode = 0;  // 0 default, 1 plotter units, 2 user units
  double spacing_user = 0;
  double angle = 0;
  double spacing = 0;
};

// Tick lengths in per cent of the P1-P2 extents, each within -100..100.
struct TickPercent {
  double positive = 0.5, negative = 0.5;
};

// Tick lengths in plotter units, worked out from the percentages and the P1-P2 extents.
struct TickLength {
  double pos_x = 0, pos_y = 0, neg_x = 0, neg_y = 0;
};

struct FillAnchor {
  double user_x = 0, user_y = 0;
  double plu_x = 0, plu_y = 0;
  int16_t units = 1;  // 1 plotter units, 2 user units
};

// One row of the paper tables.
struct PaperSize {
  double hard_clip_min_x, hard_clip_min_y;
  double hard_clip_max_x, hard_clip_max_y;
  double plot_size_default_x, plot_size_default_y;
  double paper_mils_x, paper_mils_y;
  double p1_default_x, p1_default_y;
  double p2_default_x, p2_default_y;
  double char_size_factor;
};

struct PlotterState {
  // Paper geometry, plotter units (paper_mils in thousandths of an inch).
  Point hard_clip_min, hard_clip_max;
  Point plot_size_default;
  Point paper_mils;
  Point p1_default, p2_default;
  double char_size_factor = 1.0;

  // Scaling.
  Point p1, p2;
  int16_t scaling_on = 0;
  UserWindow user_window;
  Point user_per_plu;
  ScLimits sc_limits;
  Corners unscaled_limits;
  int16_t input_window_on = 0;
  Corners input_window;
  PixelBox iw_pixel_box;

  // Pen.
  int16_t pen_down = 0;
  int16_t plot_relative = 0;
  Point last_position;
  int16_t selected_pen = 0;
  int16_t selected_colour = 0;
  int16_t pen_colour[17] = {};
  int16_t max_colour = 0;

  int16_t symbol_mode = 0;
  uint8_t symbol_char = 0;

  // Labels.
  int16_t label_terminator = 3;
  int16_t label_origin = 1;
  Point extra_space;
  double dir_angle = 0;
  double dv_angle = 0;
  int16_t dv_mode = 0;
  double slant_angle = 0;     // degrees
  double char_width = 0;      // default units; negative when P2x < P1x
  double char_height = 0;     // default units; negative when P2y < P1y; SI sizes include 0.725
  Point si_size{0.19, 0.27};   // cm
  Point sr_size{0.75, 1.5};    // per cent of P2 - P1
  int16_t size_relative = 0;

  int16_t chord_angle_mode = 1;

  // Fills.
  int16_t fill_type = 0;
  FillParams fill_params[6];  // one per fill-type index; only 2 (FT 3) and 3 (FT 4) are used
  FillAnchor fill_anchor;

  // Ticks.
  TickPercent tick_percent;
  TickLength tick_length;
};

}  // namespace penscope
