// The one assembly of a run.
#include "interp/interp.h"
#include "labels/labels.h"

namespace penscope {

Interpreter::Interpreter(PlotInput& input, PcPlatform& pc, Clock& clock, const Console& console, PageSink* pages)
    : kernel(standard_font()), run(input, kernel, pc, clock) {
  run.console = console;
  run.pages = pages;
  run.pauses_enabled = false;
}

}  // namespace penscope
