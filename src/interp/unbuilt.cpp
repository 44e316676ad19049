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

void skip_encoded_polyline(Run& run) {
  // Encoded numbers are bytes 63..126 and 191..254 between the flag characters; any other
  // byte ends the data and is consumed with it (';' among them).
  for (;;) {
    const int c = run.input.get();
    const bool data = (c >= 63 && c <= 126) || (c >= 191 && c <= 254) || c == ':' ||
                      c == '<' || c == '>' || c == '=' || c == '7';
    if (!data) return;
  }
}

}  // namespace penscope
