// Opening a video mode with the kernel in its starting state, and the BIOS video call.
#include "video/video.h"

namespace penscope {

uint16_t bios_video(PcPlatform& pc, uint8_t function, uint8_t value) {
  if (function == kBiosSetMode) pc.set_video_mode(value);
  // The services we emulate leave AX as it was passed.
  return static_cast<uint16_t>((function << 8) | value);
}

void gfx_init(Kernel& kernel, PcPlatform& pc, const VideoMode& row) {
  const uint8_t mode = static_cast<uint8_t>(row.bios_mode & 0xFF);
  bios_video(pc, kBiosSetMode, mode);
  kernel.gfx_open(row.x_max, row.y_max, static_cast<int16_t>(row.colours), mode, pc.surface());
}

int16_t open_virtual_display(Kernel& kernel, PcPlatform& pc, int width, int height) {
  // The VGA's 16-colour row with the display's size; the memory-layout words are unused.
  VideoMode row = video_modes[9];
  row.x_max = static_cast<uint16_t>(width - 1);
  row.y_max = static_cast<uint16_t>(height - 1);
  row.bios_mode = kVirtualDisplayMode;
  pc.set_virtual_display(width, height);
  gfx_init(kernel, pc, row);
  return static_cast<int16_t>(row.colours);
}

}  // namespace penscope
