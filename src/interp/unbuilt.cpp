// Instructions whose drawing is not built yet. They keep the read position where the real
// handler would leave it, so that their parameters and text are never taken for
// instructions.
#include "interp/interp.h"

namespace penscope {

void skip_unbuilt_instruction(Run& run) {
  double ignored;
  while (get_val(run, ignored)) {
  }
}

void skip_label_text(Run& run) {
  for (;;) {
    const int c = run.input.get();
    if (c == PlotInput::end_of_input) return;
    // A line feed only breaks the label's line, even when it is the terminator.
    if (c == '\n') continue;
    if (c == run.plotter.label_terminator) return;
  }
}

}  // namespace penscope
