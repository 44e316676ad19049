// The one channel for diagnostics: silent unless the option db was given.
#include "core/core.h"

namespace penscope {

void diag_print(Run& run, const char* text, Diag kind) {
  if (!run.debug_output) return;
  if (kind == Diag::message)
    std::fputs(text, run.console.out);
  else  // "implimented": the program's own spelling, kept on purpose
    std::fprintf(run.console.out, "%s instruction not implimented\n", text);
}

void report_invalid_command(Run& run, int c1, int c2) {
  // The characters go out as read; the end of input prints as the byte %c makes of it.
  if (run.debug_output) std::fprintf(run.console.err, "%c%c -- invalid HPGL command\n", c1, c2);
}

}  // namespace penscope
