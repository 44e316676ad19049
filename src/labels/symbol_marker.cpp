// The symbol-mode marker. Drawing the character needs the label renderer; until then the
// marker draws nothing and callers still return to their point.
#include "labels/labels.h"

namespace penscope {

void symbol_marker(Run&) {}

}  // namespace penscope
