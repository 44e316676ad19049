// The kernel's making: its raster room's state lives apart, seen by the kernel's files only.
#include "gfx/gfx.h"
#include "gfx/raster/raster.h"

namespace penscope {

Kernel::Kernel(const StrokeFont& builtin_font)
    : builtin_font(&builtin_font), room_(std::make_unique<RasterRoom>()) {}
Kernel::~Kernel() = default;
Kernel::Kernel(Kernel&&) noexcept = default;
Kernel& Kernel::operator=(Kernel&&) noexcept = default;

void Kernel::gfx_stroke_drop_cap() { room_->pending_cap.waiting = false; }

}  // namespace penscope
