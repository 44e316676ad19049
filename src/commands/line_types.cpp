// LT: the dash pattern of every later line.
#include <algorithm>

#include "commands/commands.h"
#include "gfx/gfx.h"

namespace penscope {

void line_type_handler(Run& run) {
  Kernel& k = run.kernel;
  double type;
  if (!get_val(run, type)) {
    k.gfx_set_line_style(1, 0.0);  // LT alone: solid
    return;
  }
  set_line_type(run, type);
}

void set_line_type(Run& run, double type) {
  Kernel& k = run.kernel;
  if (type < 0) {
    diag_print(run, "Adaptive line type", Diag::not_implemented);
    return;
  }
  // LT 0..6 are the kernel's styles 2..8.
  const int style = truncate_to<int>(std::max(std::min(type, 6.0), 0.0)) + 2;
  double length;
  if (!get_val(run, length)) {
    k.gfx_set_line_style(style, 0.0);
    return;
  }
  k.gfx_set_line_style(style, std::max(std::min(length, 127.9999), 0.0));
}

}  // namespace penscope
