// Labels: the built-in stroke font, the label renderer, the label instructions and the
// character size, direction and slant.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "gfx/gfx.h"

namespace penscope {

// The built-in font "standard".
const StrokeFont& standard_font();

// ---- The renderer (label_renderer.cpp) ----

// Formats the text as printf does and strokes it from the kernel's current point with the
// kernel's text state, every stroke through gfx_line_ndc. A line feed starts the next line
// one line pitch below the start of the last. The current point ends after the last
// character, or at the start of the next line when the text ends with a line feed. A text
// longer than 511 characters prints the length message on the console's error stream and
// ends the run: run.fatal_error is set and the input stopped.
void gfx_label(Run& run, const char* format, ...) __attribute__((format(printf, 2, 3)));

// ---- The label instructions (label_instructions.cpp) ----

void label_handler(Run& run);              // LB: raw text up to the label terminator
void character_plot_handler(Run& run);     // CP: [spaces [, lines]]
void define_terminator_handler(Run& run);  // DT: the next byte
// HP-GL/2 (--hpgl2).
void hpgl2_define_terminator_handler(Run& run);  // DT: [byte [, mode]], mode 0 draws it
void buffer_label_handler(Run& run);             // BL: text up to the terminator, kept
void print_buffered_label_handler(Run& run);     // PB: draws BL's text as LB would
void label_origin_handler(Run& run);       // LO: [1..9 | 11..19]
void transparent_data_handler(Run& run);   // TD: [0 | 1]
// ES: extra space as fractions of a character advance and of a line pitch; kept in the
// plotter state and handed to the kernel's text state.
void set_extra_space(Run& run, double chars, double lines);
// Draws the symbol-mode character centred on the kernel's current point. The current point
// ends one advance further; callers move back to their point.
void symbol_marker(Run& run);

// ---- Character size, direction and slant (char_size.cpp) ----

void size_handler(Run& run, int relative);       // SI (0, cm), SR (1, per cent of P2 - P1)
void slant_handler(Run& run);                    // SL: [tangent]
void direction_handler(Run& run, int relative);  // DI (0), DR (1): [run, rise]
void vertical_handler(Run& run);                 // DV: [mode [, line feed]]
// Makes a size current: relative 1 in per cent of the P1-P2 extents, 0 in centimetres.
void set_char_size(Run& run, double width, double height, int relative);
// The size in force again, after P1, P2 or the plot size changed: an SR size follows them,
// an SI size does not.
void apply_char_size(Run& run);

}  // namespace penscope
