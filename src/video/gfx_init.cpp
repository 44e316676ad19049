// Opening a video mode with the kernel in its starting state, and the BIOS video call.
#include "video/video.h"

namespace penscope {

uint16_t bios_video(PcPlatform& pc, uint8_t function, uint8_t value) {
  if (function == kBiosSetMode) pc.set_video_mode(value);
  // The services we emulate leave AX as it was passed.
  return static_cast<uint16_t>((function << 8) | value);
}

void gfx_init(Kernel& kernel, PcPlatform& pc, const VideoMode& row) {
  GraphicsState& g = kernel.g;
  g.max_colour = static_cast<int16_t>(row.colours);
  g.device_x_max = row.x_max;
  g.device_y_max = row.y_max;
  g.bios_mode = static_cast<uint8_t>(row.bios_mode & 0xFF);
  bios_video(pc, kBiosSetMode, g.bios_mode);
  kernel.surface = &pc.surface();

  g.user_units = 0;

  g.current_x = 0;
  g.current_y = 0;
  g.reference_x = 0;
  g.reference_y = 0;

  g.pixels_per_ndc_x = static_cast<double>(g.device_x_max) / 220.0;
  g.pixels_per_ndc_y = static_cast<double>(g.device_y_max) / 160.0;
  kernel.gfx_set_device(kernel.screen_device(), ClipLimits::plotter);

  // gfx_set_plot_area rescales the active scale by the change of area, so the area it
  // starts from must not be empty; the scale itself is set just below.
  g.plot_area = {0, 220, 0, 160};
  g.scale_x = 0;
  g.scale_y = 0;
  kernel.gfx_set_plot_area(0, 220, 0, 160);

  g.scale_x = g.default_scale;
  g.user_scale_x = g.default_scale;
  g.scale_y = g.default_scale;
  g.user_scale_y = g.default_scale;
  g.window_x_min = 0;
  g.window_y_min = 0;
  g.user_window_x_min = 0;
  g.user_window_y_min = 0;

  TextState& t = g.text;
  kernel.gfx_set_char_size(0, 0, 0);
  kernel.gfx_set_text_origin(1);
  kernel.gfx_set_char_spacing(0, 0);
  kernel.gfx_set_transparent(0);
  t.text_direction = 0;
  t.char_rotation = 0;
  t.text_dir_cos = 1;
  t.char_rot_cos = 1;
  t.glyph_cos = 1;
  t.text_dir_sin = 0;
  t.char_rot_sin = 0;
  t.glyph_sin = 0;

  kernel.gfx_use_degrees();
  kernel.gfx_set_line_style(1, 0.0);
  g.colour = 1;
  kernel.gfx_pen_up();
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
