// The drawing colour, bounded by the open mode's highest colour.
#include "gfx/gfx.h"

namespace penscope {

void Kernel::gfx_set_color(int colour) {
  const int max = g.max_colour;
  // A negative colour erases; only its magnitude is bounded, without negating INT_MIN.
  if (colour >= 0)
    g.colour = static_cast<int16_t>(colour < max ? colour : max);
  else
    g.colour = static_cast<int16_t>(colour > -max ? colour : -max);
}

}  // namespace penscope
