// The tests' way into the kernel's state, for a case that sets up what no plot reaches in
// one step: a clip rectangle of its own, a frame turned by any angle, dashes left over.
#pragma once

#include "gfx/gfx.h"

namespace penscope {

struct KernelTestAccess {
  static GraphicsState& state(Kernel& k) { return k.g; }
  static bool& drew(Kernel& k) { return k.drew_; }
};

inline GraphicsState& writable_state(Kernel& k) { return KernelTestAccess::state(k); }

}  // namespace penscope
