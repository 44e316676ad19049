// One interpretation of one plot file: everything a run needs, owned in one place and
// handed to every handler by reference. Any number of runs can live in one process.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/hpgl2_state.h"
#include "core/plot_input.h"
#include "core/plotter_state.h"

namespace penscope {

// The machine a run draws on, defined in the floors above; a run only refers to them.
class Kernel;
class PcPlatform;
class Clock;
class PageSink;

// Where diagnostics and messages go; standard output and error in the program, anything
// (a memory stream) in tests.
struct Console {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
};

struct Run {
  Run(PlotInput& input, Kernel& kernel, PcPlatform& pc, Clock& clock)
      : input(input), kernel(kernel), pc(pc), clock(clock) {}

  PlotInput& input;
  Kernel& kernel;
  PcPlatform& pc;
  Clock& clock;
  PageSink* pages = nullptr;  // null: pages are not shown (tests)
  Console console;

  PlotterState plotter;

  int16_t debug_output = 0;
  int16_t plotter_type = 0;
  int16_t page_mark = 0;
  bool pauses_enabled = true;  // off where nobody watches the screen, and with --no-pause
  // A fatal error (an over-long label) ends the run: the input is stopped, the screen drawn
  // so far is still shown, and the run ends with status 1.
  bool fatal_error = false;

  // --hpgl2: the HP-GL/2 instructions draw. Without it they are skipped as the plotter
  // skips them, and hpgl2_skipped collects which (one bit each, for a closing hint).
  bool hpgl2 = false;
  uint32_t hpgl2_skipped = 0;
  // Where the CO comment the plotter is reading ends (a file position): letters inside it
  // are reported as the plotter reads them, but name no skipped instruction.
  uint64_t comment_end = 0;
  Hpgl2State hpgl2_state;
};

}  // namespace penscope
