// The kernel's making and opening: its raster room's state lives apart, seen by the kernel's
// files only.
#include "gfx/gfx.h"
#include "gfx/raster/raster.h"

namespace penscope {

Kernel::Kernel(const StrokeFont& builtin_font)
    : builtin_font_(&builtin_font), room_(std::make_unique<RasterRoom>()) {}
Kernel::~Kernel() = default;
Kernel::Kernel(Kernel&&) noexcept = default;
Kernel& Kernel::operator=(Kernel&&) noexcept = default;

void Kernel::gfx_open(uint16_t x_max, uint16_t y_max, int16_t colours, uint8_t bios_mode, Surface& screen) {
  g.max_colour = colours;
  g.device_x_max = x_max;
  g.device_y_max = y_max;
  g.bios_mode = bios_mode;
  surface = &screen;

  g.user_units = 0;

  g.current_x = 0;
  g.current_y = 0;
  g.reference_x = 0;
  g.reference_y = 0;

  g.pixels_per_ndc_x = static_cast<double>(g.device_x_max) / 220.0;
  g.pixels_per_ndc_y = static_cast<double>(g.device_y_max) / 160.0;
  gfx_set_device(screen_device(), ClipLimits::plotter);

  // gfx_set_plot_area rescales the active scale by the change of area, so the area it
  // starts from must not be empty; the scale itself is set just below.
  g.plot_area = {0, 220, 0, 160};
  g.scale_x = 0;
  g.scale_y = 0;
  gfx_set_plot_area(0, 220, 0, 160);

  g.scale_x = g.default_scale;
  g.user_scale_x = g.default_scale;
  g.scale_y = g.default_scale;
  g.user_scale_y = g.default_scale;
  g.window_x_min = 0;
  g.window_y_min = 0;
  g.user_window_x_min = 0;
  g.user_window_y_min = 0;

  TextState& t = g.text;
  gfx_set_char_size(0, 0, 0);
  gfx_set_text_origin(1);
  gfx_set_char_spacing(0, 0);
  gfx_set_transparent(0);
  t.text_direction = 0;
  t.char_rotation = 0;
  t.text_dir_cos = 1;
  t.char_rot_cos = 1;
  t.glyph_cos = 1;
  t.text_dir_sin = 0;
  t.char_rot_sin = 0;
  t.glyph_sin = 0;

  gfx_use_degrees();
  gfx_set_line_style(1, 0.0);
  g.colour = 1;
  gfx_pen_up();
}

void Kernel::gfx_stroke_drop_cap() { room_->pending_cap.waiting = false; }

}  // namespace penscope
