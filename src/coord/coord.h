// The plotter coordinate system: IN and DF, the scaling instructions, the input window and
// the mapping of plotter and user units onto the screen.
#pragma once

#include "core/core.h"
#include "gfx/device.h"

namespace penscope {

void load_default_p1p2(Run& run);
void plotter_init(Run& run);      // the work of IN
void plotter_defaults(Run& run);  // the work of DF
void in_handler(Run& run);        // IN: one ignored parameter, then plotter_init
void df_handler(Run& run);

void set_user_window(Run& run, double xmin, double xmax, double ymin, double ymax);
// set_user_window with the sorted extents of P1 and P2: user units become plotter units.
void set_plotter_unit_window(Run& run);
void fit_paper_to_screen(Run& run);
// HP-GL/2 (--hpgl2): the selected pen's width as the kernel's stroke pen, in normalised
// units; after every change of the width, the pen, P1 and P2 or the plot area. Returns true
// when the width was wider than kWidestPenMillimetres and is drawn that wide.
bool apply_pen_width(Run& run);
inline constexpr double kPlotterUnitsPerMillimetre = 40.0;
// A little over the diagonal of A0, the largest paper: a wider pen covers any sheet whole.
inline constexpr double kWidestPenMillimetres = 1457.0;

void scaling_points_handler(Run& run, int relative);  // IP (0), IR (1)
void scale_handler(Run& run);                          // SC
void plot_size_handler(Run& run, int16_t plotter_type);  // PS
void update_fill_spacings(Run& run);

// One point, in place, between user units and plotter units while scaling is on.
void user_to_plu(const Run& run, double& x, double& y);
void plu_to_user(const Run& run, double& x, double& y);

// The fill anchor, kept in its own units and in plotter units.
void set_fill_anchor(Run& run, double x, double y);
void update_fill_anchor(Run& run);  // after the scaling changed

// Tick lengths: percentages of the P1-P2 extents, kept in plotter units.
void set_tick_lengths(Run& run, double positive, double negative);
void reapply_tick_lengths(Run& run);  // after P1 or P2 moved

// ---- RO (rotation.cpp), with --hpgl2 ----

void rotation_handler(Run& run);  // RO: [0 | 90 | 180 | 270]
// The hard-clip rectangle in the coordinates of the turned frame.
void frame_hard_clip(const Run& run, Point& min, Point& max);
// A point of the paper (plotter units of the unturned frame) in the turned frame.
Point paper_to_frame(const Run& run, Point p);

void input_window_handler(Run& run);  // IW
void apply_input_window(Run& run, double x1, double x2, double y1, double y2);
// The stored input window, or the user window when there is none, applied again: what every
// change of the user window ends with, and what a new fit frame of the drawing needs.
void reapply_input_window(Run& run);
// The pages are drawn through `device`, clipped by `limits`: the input window applied again
// in the new mapping, with the fill's pixel box.
void set_device(Run& run, const DeviceTransform& device, ClipLimits limits);

}  // namespace penscope
