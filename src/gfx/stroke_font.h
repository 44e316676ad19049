// The shape of a stroke font: glyphs as lists of vertices with pen flags. The kernel keeps
// fonts in its slots and strokes their glyphs; which fonts exist is up to its callers.
#pragma once

#include <cstdint>

namespace penscope {

struct GlyphVertex {
  int16_t x, y;
};

// Pen flags of a glyph vertex.
inline constexpr uint8_t kGlyphMove = 0x00;      // move to this vertex
inline constexpr uint8_t kGlyphStroke = 0x01;    // bit 0: stroke from the previous vertex
inline constexpr uint8_t kGlyphLast = 0x80;      // bit 7: last vertex of the glyph
inline constexpr uint8_t kGlyphStrokeLast = 0xFF;
inline constexpr uint8_t kGlyphMoveLast = 0xFE;

// The box every vertex of a font's glyphs lies in, in font units; a font that leaves it
// unknown has its labels stroked wherever they lie.
struct GlyphBounds {
  bool known = false;
  int16_t x_min = 0, x_max = 0, y_min = 0, y_max = 0;
};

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
  GlyphBounds bounds = {};
};

}  // namespace penscope
