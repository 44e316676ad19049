// The kernel's state records: the graphics state with its text part, HP-GL/2's stroke pen
// and polygon buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/hpgl2_state.h"
#include "gfx/device.h"
#include "gfx/shapes.h"

namespace penscope {

// The text part of the kernel: how labels are shaped and placed.
struct TextState {
  double glyph_scale = 0;      // normalised units per font unit; sign applies to y only
  double width_factor = 0;     // horizontal stretch; negative mirrors the run
  double slant_tan = 0;
  double text_direction = 0, text_dir_cos = 1, text_dir_sin = 0;  // radians
  double char_rotation = 0, char_rot_cos = 1, char_rot_sin = 0;   // radians
  double glyph_cos = 1, glyph_sin = 0;  // of text_direction + char_rotation
  double extra_char_space = 0;  // fraction of the advance
  double extra_line_space = 0;  // fraction of the line pitch
  int16_t text_origin = 1;      // 1..9
  int16_t transparent_data = 0;
  double char_advance = 0;
  int16_t size_mode = 0;        // 0 default units, 1 normalised units, 2 world y units
};

// The longest dash pattern: a user line type's 20 stretches.
inline constexpr int kMaxDashes = 20;
// Past the built-in styles 1..10: the dashes of a user line type (HP-GL/2's UL), which
// span kUserPatternLength default units at pattern scale 1.
inline constexpr int16_t kUserLineStyle = 11;
inline constexpr double kUserPatternLength = 5.0;

struct GraphicsState {
  static constexpr double ndc_x_max = 220.0;
  static constexpr double ndc_y_max = 160.0;

  // Device, set by gfx_init.
  uint16_t device_x_max = 0, device_y_max = 0;
  double pixels_per_ndc_x = 0, pixels_per_ndc_y = 0;  // the screen's own mapping
  DeviceTransform device;  // the mapping drawn through (gfx_set_device)
  int16_t max_colour = 0;
  uint8_t bios_mode = 0;

  // Plot area and default units.
  Rect plot_area;
  double default_scale = 0;

  // User mapping, kept while default units are active.
  Rect viewport;
  double user_window_x_min = 0, user_window_y_min = 0;
  double user_scale_x = 0, user_scale_y = 0;

  // Active mapping: X = (x - window_x_min) * scale_x + origin_x, likewise Y.
  int16_t user_units = 0;
  double window_x_min = 0, window_y_min = 0;
  double scale_x = 0, scale_y = 0;
  double origin_x = 0, origin_y = 0;

  // Clipping.
  Rect clip_rect;
  int16_t clip_enabled = 0;
  Rect active_clip;

  // Frame rotation: the identity, except while HP-GL/2's RO turns the frame by
  // frame_turn quarter turns counterclockwise (gfx_set_window_turned).
  double rotation_centre_x = 0, rotation_centre_y = 0;
  double rotation_cos = 1, rotation_sin = 0;
  int16_t frame_turn = 0;

  int16_t angles_in_degrees = 0;

  // Current and reference point, normalised units, before rotation.
  double current_x = 0, current_y = 0;
  double reference_x = 0, reference_y = 0;
  int16_t kernel_pen_down = 0;
  int16_t colour = 0;
  int16_t pen = 0;  // the pen selected, as an observer sees it

  // Line style.
  int16_t line_style = 1;
  int16_t dash_count = 0;
  int16_t dash_x[kMaxDashes] = {};
  int16_t dash_y[kMaxDashes] = {};
  double dash_scale = 1.0;

  TextState text;
};

// ---- HP-GL/2 drawing, used only with --hpgl2 ----

// The pen that draws lines wider than a pixel: an ellipse in normalised units (round on the
// paper, whose plotter units the two scales differ in), and how lines end and join.
struct StrokePen {
  bool active = false;  // off: every line is the one-pixel line
  double radius_x = 0, radius_y = 0;  // half the pen width, normalised units
  LineAttributes attributes;
};


// The polygon buffer of polygon mode. While `recording`, the kernel puts the moves and
// draws it is given into it instead of drawing them.
struct PolygonBuffer {
  static constexpr size_t kMaxVertices = size_t{1} << 22;  // beyond: dropped

  std::vector<PolygonVertex> vertices;
  bool recording = false;
  bool record_moves = true;     // gfx_move adds a pen-up vertex
  bool draws_pen_down = true;   // the pen flag a recorded draw gets
  bool ring_pending = false;    // the next point begins a subpolygon
  size_t ring_start = 0;        // index of the current subpolygon's first vertex

  void clear() {
    vertices.clear();
    ring_pending = false;
    ring_start = 0;
  }
  // A point reached with the pen up or down; the first after ring_pending starts a ring.
  void add(double x, double y, bool pen_down) {
    if (vertices.size() >= kMaxVertices) return;
    if (ring_pending || vertices.empty()) {
      ring_pending = false;
      ring_start = vertices.size();
      vertices.push_back({x, y, kVertexStartsRing});
      return;
    }
    vertices.push_back({x, y, static_cast<uint8_t>(pen_down ? kVertexPenDown : 0)});
  }
};

// Degrees to radians as the kernel applies them (1 / 57.2958, a little under pi / 180).
inline constexpr double kDegreesToRadians = 0.017453286279273523;

}  // namespace penscope
