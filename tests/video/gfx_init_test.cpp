#include <gtest/gtest.h>

#include "labels/labels.h"
#include "support/kernel_access.h"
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

// -c, -e and -v open the CGA, EGA and VGA screens whatever adapter the machine has.
TEST(VideoModes, ForcedModesOpenTheirScreens) {
  const struct {
    int16_t forced;
    int width, height, max_colour;
  } cases[] = {{1, 640, 200, 1}, {2, 640, 350, 15}, {3, 640, 480, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.forced);
    PcPlatform pc(AdapterKind::att);
    Kernel kernel(standard_font());
    gfx_init(kernel, pc, *forced_mode_rows[static_cast<size_t>(c.forced)]);
    EXPECT_EQ(pc.surface().width(), c.width);
    EXPECT_EQ(pc.surface().height(), c.height);
    kernel.gfx_set_color(15);
    EXPECT_EQ(kernel.state().colour, c.max_colour);
  }
}

// Whatever a kernel held, gfx_init leaves the one start every run relies on: default units
// of 1/100 of the screen's shorter side, the current point at the bottom-left corner, a solid
// line in colour 1, the pen up, text of the built-in font at its default size.
TEST(GfxInit, StartsFreshWhateverTheKernelHeld) {
  PcPlatform pc;
  Kernel kernel(standard_font());
  GraphicsState& held = writable_state(kernel);
  held.colour = 7;
  held.kernel_pen_down = 1;
  held.current_x = 5;
  held.line_style = 3;
  held.clip_enabled = 1;
  gfx_init(kernel, pc, video_modes[9]);
  EXPECT_EQ(pc.video_mode(), 0x12);
  EXPECT_EQ(kernel.state().kernel_pen_down, 0);

  // 50 default units are 80 normalised units: 80 x 639 / 220 = 232.4 pixels along the
  // bottom row, solid, in colour 1.
  kernel.gfx_draw(50, 0);
  for (int column = 0; column <= 232; ++column) ASSERT_EQ(pc.surface().pixel(column, 479), 1) << column;
  EXPECT_EQ(pc.surface().pixel(233, 479), 0);
  // Unclipped: a line to the top-right corner of the 220 x 160 area reaches pixel (639, 0).
  kernel.gfx_move(137.5, 0);
  kernel.gfx_draw(137.5, 100);
  EXPECT_EQ(pc.surface().pixel(639, 0), 1);

  // Text: the built-in font at 4 normalised units high when sizes are normalised.
  kernel.gfx_set_size_mode(1);
  kernel.gfx_set_char_size(0, 0, 0);
  EXPECT_EQ(kernel.state().text.glyph_scale, 0.5);
  EXPECT_EQ(kernel.state().text.text_origin, 1);
  EXPECT_EQ(kernel.state().text.glyph_cos, 1);
}

TEST(GfxInit, TwoColourRowClampsEveryPenToColourOne) {
  PcPlatform pc(AdapterKind::cga);
  Kernel kernel(standard_font());
  gfx_init(kernel, pc, video_modes[1]);
  EXPECT_EQ(kernel.state().max_colour, 1);
  EXPECT_EQ(pc.surface().width(), 640);
  EXPECT_EQ(pc.surface().height(), 200);
  for (int pen_colour : {1, 2, 7, 15}) {
    kernel.gfx_set_color(pen_colour);
    EXPECT_EQ(kernel.state().colour, 1) << pen_colour;
  }
}

TEST(GfxInit, DrawingLandsOnThePlatformScreen) {
  PcPlatform pc;
  Kernel kernel(standard_font());
  gfx_init(kernel, pc, video_modes[9]);
  kernel.gfx_set_color(4);
  kernel.dev_line(0, 0, 9, 0, kernel.state().colour);  // bottom row
  EXPECT_EQ(pc.surface().pixel(0, 479), 4);
  EXPECT_EQ(pc.surface().pixel(9, 479), 4);
  EXPECT_EQ(pc.surface().pixel(10, 479), 0);
}

TEST(BiosVideo, SetModeClearsTheScreenAndLeavesTheKernelAlone) {
  PcPlatform pc;
  Kernel kernel(standard_font());
  gfx_init(kernel, pc, video_modes[9]);
  kernel.gfx_set_current_ndc(12, 0);
  pc.surface().write_pixel(3, 4, 9);
  EXPECT_EQ(bios_video(pc, kBiosSetMode, kernel.state().bios_mode), 0x0012);
  EXPECT_EQ(pc.surface().pixel(3, 4), 0);
  EXPECT_EQ(pc.surface().width(), 640);
  EXPECT_EQ(kernel.surface, &pc.surface());
  EXPECT_EQ(kernel.state().current_x, 12);

  // Another service is not a mode set.
  EXPECT_EQ(bios_video(pc, 0x0F, 0x06), 0x0F06);
  EXPECT_EQ(pc.video_mode(), 0x12);
}

// The virtual display: the size asked for, the VGA's colours, the kernel fresh on it.
TEST(VirtualDisplay, OpensItsSizeWithTheVgasColours) {
  Kernel kernel(standard_font());
  PcPlatform pc(AdapterKind::none);  // no adapter is looked for
  EXPECT_EQ(open_virtual_display(kernel, pc, 4000, 3000), 15);
  EXPECT_EQ(pc.video_mode(), kVirtualDisplayMode);
  EXPECT_EQ(pc.surface().width(), 4000);
  EXPECT_EQ(pc.surface().height(), 3000);
  const GraphicsState& g = kernel.state();
  EXPECT_EQ(g.device_x_max, 3999);
  EXPECT_EQ(g.device_y_max, 2999);
  EXPECT_EQ(g.max_colour, 15);
  EXPECT_DOUBLE_EQ(g.pixels_per_ndc_x, 3999 / 220.0);
  EXPECT_DOUBLE_EQ(g.pixels_per_ndc_y, 2999 / 160.0);
  EXPECT_EQ(kernel.surface, &pc.surface());
}

}  // namespace
}  // namespace penscope
