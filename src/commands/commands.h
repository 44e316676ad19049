// Vector and shape commands: pens and movement, line types, encoded polylines, arcs,
// rectangles and wedges, fills, ticks.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "gfx/gfx.h"

namespace penscope {

void plot_handler(Run& run, int relative);  // PA (0), PR (1)
void pen_down_handler(Run& run);            // PD
void pen_up_handler(Run& run);              // PU
void select_pen_handler(Run& run, int16_t max_colour);  // SP
// SP's work once its parameter is read (given false: SP without one).
void select_pen(Run& run, int16_t max_colour, bool given, double value);
void line_type_handler(Run& run);           // LT
// LT's work once its type is read: the pattern length is read next.
void set_line_type(Run& run, double type);

// ---- HP-GL/2, drawn only with --hpgl2 ----

// Every HP-GL/2 setting back to its default (IN, BP, start-up), and those DF resets.
void hpgl2_initialise(Run& run);
void hpgl2_defaults(Run& run);

// Polygon mode (polygons.cpp).
void polygon_mode_handler(Run& run);  // PM: [0 | 1 | 2]
void fill_polygon_handler(Run& run);  // FP: [0 even/odd | 1 non-zero]
void edge_polygon_handler(Run& run);  // EP
// FP's fill of the polygon buffer by the rule, with the fill type in force.
void fill_polygon(Run& run, FillRule rule);
// The fill of RA and RR with FT 10's shading or FT 11's pattern (world corners).
void hpgl2_fill_rect(Run& run, double x0, double y0, double x1, double y1);
// Runs a pen movement (PA PR PD PU PE); in polygon mode its points go to the polygon buffer.
template <class Movement>
void polygon_points(Run& run, Movement&& movement);
// Runs an arc (AA AR AT RT); in polygon mode its chords go to the polygon buffer with the
// pen as it is, and a pen-up arc moves along it too.
template <class Arc>
void polygon_arc(Run& run, Arc&& arc);
// Runs CI; in polygon mode the circle is a subpolygon of its own and the pen comes back to
// its centre.
template <class Circle>
void polygon_circle(Run& run, Circle&& circle);

// Pen widths and line attributes (pen_widths.cpp).
void pen_width_handler(Run& run);       // PW: [width [, pen]]
void width_unit_handler(Run& run);      // WU: [0 millimetres | 1 per cent of P1-P2]
void line_attributes_handler(Run& run); // LA: [kind, value]...
void reset_pen_widths(Run& run);         // every pen the default width of the unit

// User line types (user_line_types.cpp).
void user_line_type_handler(Run& run);  // UL: [index [, gap]...]
void hpgl2_line_type_handler(Run& run); // LT, with the user line types

// Pen colours (pen_colours.cpp).
void number_of_pens_handler(Run& run);  // NP: [count]
void pen_colour_handler(Run& run);      // PC: [pen [, red, green, blue]]
void colour_range_handler(Run& run);    // CR: [black, white of red, green, blue]
void hpgl2_select_pen_handler(Run& run);  // SP: the pen's own colour and width
void hpgl2_select_pen(Run& run, bool given, double value);  // SP's work, and PE's pen flag
void reset_pen_colours(Run& run);
void apply_pen_colour(Run& run);  // the selected pen's colour as the drawing colour
// The palette colour nearest to red, green, blue (0..255), colour 0 (the paper) left out.
int16_t nearest_palette_colour(const Run& run, double red, double green, double blue);

// Bezier curves (curves.cpp).
void bezier_handler(Run& run, int relative);  // BZ (0), BR (1): [x1, y1, x2, y2, x3, y3]...

// Raster fill patterns (raster_fills.cpp).
void raster_fill_handler(Run& run);     // RF: [index [, width, height, pen...]]

// ---- The polygon-mode wrappers ----

// While alive, the kernel's moves and draws go into the polygon buffer.
class PolygonRecording {
 public:
  PolygonRecording(PolygonBuffer& buffer, bool moves, bool pen_down) : buffer_(buffer) {
    buffer_.recording = true;
    buffer_.record_moves = moves;
    buffer_.draws_pen_down = pen_down;
  }
  ~PolygonRecording() { buffer_.recording = false; }
  PolygonRecording(const PolygonRecording&) = delete;
  PolygonRecording& operator=(const PolygonRecording&) = delete;

 private:
  PolygonBuffer& buffer_;
};

// Closes the subpolygon being recorded; the next point begins another.
void close_subpolygon(Run& run);
// The pen back at a point of the buffer (normalised units after the turn).
void move_pen_to_vertex(Run& run, double x, double y);

template <class Movement>
void polygon_points(Run& run, Movement&& movement) {
  if (!run.hpgl2_state.polygon_mode) {
    movement();
    return;
  }
  PolygonRecording recording(run.kernel.polygon, true, true);
  movement();
}

template <class Arc>
void polygon_arc(Run& run, Arc&& arc) {
  if (!run.hpgl2_state.polygon_mode) {
    arc();
    return;
  }
  // The chords come as draws; the arc's own move to its centre is no vertex.
  PlotterState& ps = run.plotter;
  const int16_t pen_down = ps.pen_down;
  PolygonRecording recording(run.kernel.polygon, false, pen_down == 1);
  ps.pen_down = 1;
  arc();
  ps.pen_down = pen_down;
}

template <class Circle>
void polygon_circle(Run& run, Circle&& circle) {
  if (!run.hpgl2_state.polygon_mode) {
    circle();
    return;
  }
  Kernel& k = run.kernel;
  close_subpolygon(run);
  double cx = k.state().current_x, cy = k.state().current_y;
  k.rotate(cx, cy);
  {
    PolygonRecording recording(k.polygon, false, true);
    circle();
  }
  close_subpolygon(run);
  move_pen_to_vertex(run, cx, cy);
}

// ---- Circles and arcs (arcs.cpp) ----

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
void filled_wedge_handler(Run& run);          // WG with --hpgl2: filled by FT, then outlined

// ---- Fill types and hatching (fills.cpp) ----

// One hatch pass stops at this many lines, however fine its spacing: the rectangles' and
// the polygons' hatching alike.
inline constexpr int kMaxHatchLines = 2048;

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
