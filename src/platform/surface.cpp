#include "platform/platform.h"

namespace penscope {

void Surface::reset(int width, int height) {
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
}

}  // namespace penscope
