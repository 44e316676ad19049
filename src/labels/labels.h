// Labels: the stroke font, the text state setters (Kernel methods in text_state.cpp) and,
// later, the label instructions and the renderer.
#pragma once

#include <cstdint>

#include "gfx/gfx.h"

namespace penscope {

struct Run;  // interp/run.h

struct GlyphVertex {
  int16_t x, y;
};

// Pen flags of a glyph vertex.
inline constexpr uint8_t kGlyphMove = 0x00;      // move to this vertex
inline constexpr uint8_t kGlyphStroke = 0x01;    // bit 0: stroke from the previous vertex
inline constexpr uint8_t kGlyphLast = 0x80;      // bit 7: last vertex of the glyph
inline constexpr uint8_t kGlyphStrokeLast = 0xFF;
inline constexpr uint8_t kGlyphMoveLast = 0xFE;

// A read-only stroke font. Glyph c is vertex_table[c] / flag_table[c], parallel lists that
// end at the first flag with bit 7 set. A glyph whose first flag is 0xFF is undefined.
struct StrokeFont {
  const char* name;
  const GlyphVertex* const* vertex_table;
  const uint8_t* const* flag_table;
  uint8_t last_code;
  double cell_top;
  double cell_bottom;
  double advance_width;
  double origin_y_bottom;
  double origin_y_middle;
  double origin_y_top;
  double line_pitch_vertical;
  double line_pitch_horizontal;
  double size_factor;
};

// The built-in font "standard".
const StrokeFont& standard_font();

// ES: extra space as fractions of a character advance and of a line pitch; kept in the
// plotter state and handed to the kernel's text state.
void set_extra_space(Run& run, double chars, double lines);

}  // namespace penscope
