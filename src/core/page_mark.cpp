// The page mark: whether the page carries a drawing, which decides whether BP pauses.
#include "core/core.h"

namespace penscope {

int16_t page_marked(Run& run, int16_t n) {
  if (n > 0) run.page_mark = 1;
  return run.page_mark;
}

void clear_page_mark(Run& run) { run.page_mark = 0; }

}  // namespace penscope
