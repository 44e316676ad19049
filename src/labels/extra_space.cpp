// ES: extra space between characters and between lines.

#include "labels/labels.h"

namespace penscope {

void set_extra_space(Run& run, double chars, double lines) {
  run.plotter.extra_space = {chars, lines};
  // The kernel takes per cent and keeps fractions again.
  run.kernel.gfx_set_char_spacing(chars * 100, lines * 100);
}

}  // namespace penscope
