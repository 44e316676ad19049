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

void define_terminator_handler(Run& run) {
  // The byte is consumed in every case; NUL, ENQ, ESC and bytes above 127 cannot end a label.
  const int c = run.input.get();
  if (c >= 1 && c <= 127 && c != 5 && c != 27) run.plotter.label_terminator = static_cast<int16_t>(c);
}

}  // namespace penscope
