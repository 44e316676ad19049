#include <gtest/gtest.h>

#include "labels/labels.h"
#include "video/video.h"

namespace penscope {
namespace {

TEST(VideoModes, EveryRowMatchesTheScreenItsModeSets) {
  for (const VideoMode& row : video_modes) {
    SCOPED_TRACE(row.bios_mode);
    const BiosModeInfo& info = bios_mode_info(static_cast<uint8_t>(row.bios_mode));
    EXPECT_EQ(info.width, row.x_max + 1);
    EXPECT_EQ(info.height, row.y_max + 1);
    // The colours pens draw in are visible on the background. (The 256-colour mode's
    // power-on palette has black entries of its own past the first 16.)
    for (int v = 1; v <= row.colours && v < 16; ++v) {
      const uint8_t* c = info.palette[v];
      EXPECT_GT(c[0] + c[1] + c[2], 0) << "colour " << v << " would be invisible";
    }
  }
}

TEST(VideoModes, ForcedModesNameTheirRows) {
  EXPECT_EQ(forced_mode_rows[1], &video_modes[1]);
  EXPECT_EQ(forced_mode_rows[2], &video_modes[8]);
  EXPECT_EQ(forced_mode_rows[3], &video_modes[9]);
}

TEST(GfxInit, StartingStateOn640x480) {
  PcPlatform pc;
  Kernel kernel(standard_font());
  kernel.g.colour = 7;  // leftovers a start must overwrite
  kernel.g.kernel_pen_down = 1;
  kernel.g.current_x = 5;
  gfx_init(kernel, pc, video_modes[9]);
  const GraphicsState& g = kernel.g;

  EXPECT_EQ(g.device_x_max, 639);
  EXPECT_EQ(g.device_y_max, 479);
  EXPECT_EQ(g.max_colour, 15);
  EXPECT_EQ(g.bios_mode, 0x12);
  EXPECT_DOUBLE_EQ(g.pixels_per_ndc_x, 639 / 220.0);
  EXPECT_DOUBLE_EQ(g.pixels_per_ndc_y, 479 / 160.0);
  EXPECT_EQ(kernel.surface, &pc.surface());
  EXPECT_EQ(pc.surface().width(), 640);
  EXPECT_EQ(pc.surface().height(), 480);
  EXPECT_EQ(pc.video_mode(), 0x12);

  EXPECT_DOUBLE_EQ(g.default_scale, 1.6);
  EXPECT_EQ(g.user_units, 0);
  EXPECT_EQ(g.scale_after_direction, 0);
  EXPECT_DOUBLE_EQ(g.scale_x, 1.6);
  EXPECT_DOUBLE_EQ(g.scale_y, 1.6);
  EXPECT_DOUBLE_EQ(g.user_scale_x, 1.6);
  EXPECT_DOUBLE_EQ(g.user_scale_y, 1.6);
  EXPECT_EQ(g.window_x_min, 0);
  EXPECT_EQ(g.user_window_y_min, 0);
  EXPECT_EQ(g.plot_area.x_max, 220);
  EXPECT_EQ(g.plot_area.y_max, 160);
  EXPECT_EQ(g.current_x, 0);
  EXPECT_EQ(g.current_y, 0);
  EXPECT_EQ(g.reference_x, 0);
  EXPECT_EQ(g.clip_enabled, 0);

  EXPECT_EQ(g.angles_in_degrees, 1);
  EXPECT_EQ(g.line_style, 1);
  EXPECT_DOUBLE_EQ(g.direction_cos, 1);
  EXPECT_DOUBLE_EQ(g.direction_sin, 0);
  EXPECT_EQ(g.colour, 1);
  EXPECT_EQ(g.kernel_pen_down, 0);

  EXPECT_EQ(g.font_table[0].in_use, 1);
  EXPECT_EQ(g.font_table[0].font, &standard_font());
  EXPECT_EQ(g.text.font_index, 0);
  EXPECT_EQ(g.text.text_origin, 1);
  EXPECT_EQ(g.text.transparent_data, 0);
  EXPECT_EQ(g.text.text_direction, 0);
  EXPECT_EQ(g.text.glyph_cos, 1);
  EXPECT_EQ(g.text.glyph_sin, 0);
  EXPECT_GT(g.text.glyph_scale, 0);  // the size reset read the installed font
}

TEST(GfxInit, TwoColourRowClampsEveryPenToColourOne) {
  PcPlatform pc(AdapterKind::cga);
  Kernel kernel(standard_font());
  gfx_init(kernel, pc, video_modes[1]);
  EXPECT_EQ(kernel.g.max_colour, 1);
  EXPECT_EQ(pc.surface().width(), 640);
  EXPECT_EQ(pc.surface().height(), 200);
  for (int pen_colour : {1, 2, 7, 15}) {
    kernel.gfx_set_color(pen_colour);
    EXPECT_EQ(kernel.g.colour, 1) << pen_colour;
  }
}

TEST(GfxInit, DrawingLandsOnThePlatformScreen) {
  PcPlatform pc;
  Kernel kernel(standard_font());
  gfx_init(kernel, pc, video_modes[9]);
  kernel.gfx_set_color(4);
  kernel.dev_line(0, 0, 0, 9, 0, kernel.g.colour);  // bottom row
  EXPECT_EQ(pc.surface().pixel(0, 479), 4);
  EXPECT_EQ(pc.surface().pixel(9, 479), 4);
  EXPECT_EQ(pc.surface().pixel(10, 479), 0);
}

TEST(BiosVideo, SetModeClearsTheScreenAndLeavesTheKernelAlone) {
  PcPlatform pc;
  Kernel kernel(standard_font());
  gfx_init(kernel, pc, video_modes[9]);
  kernel.g.current_x = 12;
  pc.surface().write_pixel(3, 4, 9);
  EXPECT_EQ(bios_video(pc, kBiosSetMode, kernel.g.bios_mode), 0x0012);
  EXPECT_EQ(pc.surface().pixel(3, 4), 0);
  EXPECT_EQ(pc.surface().width(), 640);
  EXPECT_EQ(kernel.surface, &pc.surface());
  EXPECT_EQ(kernel.g.current_x, 12);

  // Another service is not a mode set.
  EXPECT_EQ(bios_video(pc, 0x0F, 0x06), 0x0F06);
  EXPECT_EQ(pc.video_mode(), 0x12);
}

}  // namespace
}  // namespace penscope
