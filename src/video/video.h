// Display adapters: the video mode table, the adapter table, detection, and opening a mode
// with the kernel in its starting state.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/gfx.h"
#include "platform/pc.h"

namespace penscope {

struct VideoMode {
  uint16_t x_max;
  uint16_t y_max;
  uint16_t colours;  // highest drawing colour index
  uint16_t bios_mode;
  uint16_t plane_kind;
  uint16_t video_segment;
  uint16_t bank_offset;
  uint16_t bank_count;
  uint16_t reserved;
  uint16_t pixel_bits;
  uint16_t pixels_per_byte;
};

extern const std::array<VideoMode, 12> video_modes;
// Indexed by the forced display mode (-c 1, -e 2, -v 3); index 0 is never used.
extern const std::array<const VideoMode*, 4> forced_mode_rows;

struct AdapterEntry {
  uint16_t code = 0;
  const VideoMode* mode_row = nullptr;
  const char* name = "";
};

struct DetectedDisplays {
  AdapterEntry primary;
  AdapterEntry secondary;
};

DetectedDisplays detect_adapters(PcPlatform& pc);
// Detects, opens the chosen mode with gfx_init and returns its colour count (0: none).
int16_t display_select(Kernel& kernel, PcPlatform& pc);

// Sets the mode and brings every kernel field to its starting state.
void gfx_init(Kernel& kernel, PcPlatform& pc, const VideoMode& row);

// Opens penscope's virtual display of width x height pixels (--size) in place of a detected
// or forced mode: the VGA's 16 colours, with gfx_init; returns its highest colour.
int16_t open_virtual_display(Kernel& kernel, PcPlatform& pc, int width, int height);

// Video BIOS call: function in AH, value in AL; returns AX.
uint16_t bios_video(PcPlatform& pc, uint8_t function, uint8_t value);
inline constexpr uint8_t kBiosSetMode = 0x00;

}  // namespace penscope
