// DT: which byte ends a label's text.
#include "labels/labels.h"

namespace penscope {

void define_terminator_handler(Run& run) {
  // The byte is consumed in every case; NUL, ENQ, ESC and bytes above 127 cannot end a label.
  const int c = run.input.get();
  if (c >= 1 && c <= 127 && c != 5 && c != 27) run.plotter.label_terminator = static_cast<int16_t>(c);
}

}  // namespace penscope
