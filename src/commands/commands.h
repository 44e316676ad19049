// Vector and shape commands: pens and movement, line types, encoded polylines, arcs,
// rectangles and wedges, fills, ticks.
#pragma once

#include <cstdint>

#include "core/core.h"

namespace penscope {

void plot_handler(Run& run, int relative);  // PA (0), PR (1)
void pen_down_handler(Run& run);            // PD
void pen_up_handler(Run& run);              // PU
void select_pen_handler(Run& run, int16_t max_colour);  // SP
void line_type_handler(Run& run);           // LT

// ---- Circles and arcs (arcs.cpp) ----

inline constexpr double kDegreesPerRadian = 57.2957795;
inline constexpr double kArcRadiansPerDegree = 0.0174532925239284;
// No arc is drawn with more chords than this: far more than any visible curve needs, and
// a bound on the work of one instruction whatever its tolerance.
inline constexpr int kMaxArcChords = 8192;

void circle_handler(Run& run);                           // CI
void arc_handler(Run& run, int relative);                // AA (0), AR (1)
void three_point_arc_handler(Run& run, int relative);    // AT (0), RT (1)
void chord_tolerance_handler(Run& run);                  // CT

// Reads the optional tolerance parameter and returns the chord angle in degrees for a curve
// of this radius, under the CT mode in force.
double chord_angle(Run& run, double radius);
// The sweep, in degrees, that is drawn for the one asked for: sweeps of more than two full
// turns lose whole turns, so they end at the same angle.
double bounded_sweep(double sweep);
// Chords for a non-negative sweep in degrees: at least 1, at most kMaxArcChords.
int chord_count(double sweep, double chord_angle);
// An arc of `chords` chords around the kernel's current point, from angle start to angle
// end in degrees. The arc's last point becomes the current point.
void draw_arc(Run& run, double radius, int chords, double start, double end);

// ---- Rectangles and wedges (rectangles.cpp) ----

// Flags: bit 0 relative corner (ER, RR), bit 4 filled (RA, RR).
inline constexpr int kRectangleRelative = 1;
inline constexpr int kRectangleFilled = 16;
void rectangle_handler(Run& run, int flags);  // EA 0, ER 1, RA 16, RR 17
void wedge_handler(Run& run);                 // EW and WG alike: the outline

// ---- Fill types and hatching (fills.cpp) ----

void fill_type_handler(Run& run, int16_t scaling_on);  // FT
void anchor_corner_handler(Run& run);                  // AC
// The fill of RA and RR, corners in world units, by the fill type in force.
void fill_rect(Run& run, double x0, double y0, double x1, double y1);
// Parallel lines on the anchor's grid; corners and spacing in plotter units, angle in
// degrees. Leaves the current point where it was.
void hatch_rect(Run& run, double x0, double y0, double x1, double y1, double spacing, double angle);
// Paints the rectangle (world units) row by row in the selected pen's colour, inside the
// input window.
void solid_fill_rect(Run& run, double x0, double y0, double x1, double y1);

// ---- Encoded polylines (encoded_polyline.cpp) ----

void encoded_polyline_handler(Run& run);  // PE

// ---- Tick marks (ticks.cpp) ----

void tick_length_handler(Run& run);  // TL
void x_tick_handler(Run& run);       // XT
void y_tick_handler(Run& run);       // YT

}  // namespace penscope
