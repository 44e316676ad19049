// Labels: the built-in stroke font and the label instructions.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "gfx/gfx.h"

namespace penscope {

// The built-in font "standard".
const StrokeFont& standard_font();

// DT: the next byte becomes the label terminator when it may be one.
void define_terminator_handler(Run& run);

// ES: extra space as fractions of a character advance and of a line pitch; kept in the
// plotter state and handed to the kernel's text state.
void set_extra_space(Run& run, double chars, double lines);

// Draws the symbol-mode character at the kernel's current point. Callers move back to
// their point afterwards.
void symbol_marker(Run& run);

}  // namespace penscope
