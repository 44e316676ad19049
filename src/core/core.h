// What every instruction handler shares: the run it works on, the plotter state, the
// parameter reader, the one channel for diagnostics and the page mark.
#pragma once

#include <cstdint>

#include "core/convert.h"
#include "core/plot_input.h"
#include "core/plotter_state.h"
#include "core/run.h"

namespace penscope {

// ---- Parameter reader ----

// Reads the next numeric parameter; 0 when there is none (';', a letter, the end).
int get_val(Run& run, double& value);
// Reads an x,y pair; 0 when x is missing, or y (after saying so).
int get_xy(Run& run, double& x, double& y);

// ---- Console diagnostics ----

// How diag_print shows its text.
enum class Diag {
  not_implemented,  // "<text> instruction not implimented", text a mnemonic
  message,          // the text as it stands, its line end included
};
// Silent unless the option db was given.
void diag_print(Run& run, const char* text, Diag kind);
void report_invalid_command(Run& run, int c1, int c2);

// ---- The page mark ----

// Marks the page as drawn on when n > 0; returns the mark.
int16_t page_marked(Run& run, int16_t n);
void clear_page_mark(Run& run);

}  // namespace penscope
