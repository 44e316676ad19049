/*
 * Tests the PC platform layer: adapter names, Surface bounds, screen sizes per video mode, the ROM
 * signature, port decoding per adapter, default and light palettes per BIOS mode, and the virtual
 * display. Each test builds its own PcPlatform or Surface, so the tests share no state. The light
 * palette check measures contrast with the relative-luminance formula in contrast_on_white.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "platform/pc.h"
#include "platform/surface.h"

namespace penscope {
namespace {

TEST(AdapterKinds, EveryListedNameParsesAndNothingElse) {
  std::stringstream list(adapter_kind_names());
  std::string name;
  int count = 0;
  // The list is comma-separated with a space after each comma, which is stripped before parsing.
  while (std::getline(list, name, ',')) {
    if (name.front() == ' ') name.erase(0, 1);
    EXPECT_TRUE(adapter_kind_from_name(name).has_value()) << name;
    ++count;
  }
  EXPECT_EQ(count, 12);
  EXPECT_EQ(adapter_kind_from_name("vga"), AdapterKind::vga);
  EXPECT_EQ(adapter_kind_from_name("ega-200"), AdapterKind::ega_200);
  EXPECT_EQ(adapter_kind_from_name("hercules-plus"), AdapterKind::hercules_plus);
  // Parsing is exact, so a different case, a trailing space, an underscore or a short form is
  // rejected.
  for (const char* bad : {"", "VGA", "vga ", "ega_200", "herc", "svga"})
    EXPECT_FALSE(adapter_kind_from_name(bad).has_value()) << bad;
}

TEST(Surface, ResetClearsAndOffScreenWritesAreDropped) {
  Surface s;
  s.reset(4, 3);
  ASSERT_EQ(s.pixels().size(), 12u);
  s.write_pixel(3, 2, 7);
  s.write_pixel(-1, 0, 9);
  s.write_pixel(4, 0, 9);
  s.write_pixel(0, 3, 9);
  s.write_pixel(0, -1, 9);
  EXPECT_EQ(s.pixel(3, 2), 7);
  // Pixels are stored row by row, so (3, 2) on a 4-wide surface is index 2 * 4 + 3 = 11.
  EXPECT_EQ(s.pixels()[11], 7);
  int lit = 0;
  for (uint8_t p : s.pixels()) lit += p != 0;
  EXPECT_EQ(lit, 1);

  s.reset(2, 2);
  EXPECT_EQ(s.width(), 2);
  EXPECT_EQ(s.pixels(), std::vector<uint8_t>(4, 0));
  // A negative size gives an empty surface with width 0.
  s.reset(-5, 3);
  EXPECT_EQ(s.width(), 0);
  EXPECT_TRUE(s.pixels().empty());
}

TEST(PcPlatform, SetModeSizesTheScreen) {
  const struct {
    uint8_t mode;
    int width, height;
  } modes[] = {{0x04, 320, 200}, {0x06, 640, 200}, {0x48, 640, 400}, {0x00, 720, 348},
               {0x0D, 320, 200}, {0x0E, 640, 200}, {0x0F, 640, 350}, {0x10, 640, 350},
               {0x12, 640, 480}, {0x13, 320, 200}, {0x11, 640, 480}, {0x03, 0, 0}};
  PcPlatform pc;
  // Before any set_video_mode call, no mode counts as set.
  EXPECT_FALSE(pc.mode_set());
  for (const auto& m : modes) {
    SCOPED_TRACE(static_cast<int>(m.mode));
    pc.surface().write_pixel(0, 0, 5);
    pc.set_video_mode(m.mode);
    EXPECT_TRUE(pc.mode_set());
    EXPECT_EQ(pc.video_mode(), m.mode);
    EXPECT_EQ(pc.surface().width(), m.width);
    EXPECT_EQ(pc.surface().height(), m.height);
    // Mode 0x03 gives a 0 x 0 surface that has no pixel (0, 0) to check; every other mode must
    // clear the dot written before the switch.
    if (m.width) {
      EXPECT_EQ(pc.surface().pixel(0, 0), 0);
    }
  }
}

std::string rom_text(PcPlatform& pc, uint16_t segment, uint16_t offset) {
  uint8_t bytes[8];
  pc.rom_read(segment, offset, bytes, sizeof bytes);
  // The length is explicit, so zero bytes stay in the string.
  return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

TEST(PcPlatform, OnlyTheOlivettiMachineCarriesItsRomSignature) {
  PcPlatform att(AdapterKind::att), vga(AdapterKind::vga);
  EXPECT_EQ(rom_text(att, 0xFC00, 0x0050), "OLIVETTI");
  // Real-mode addresses are segment * 16 + offset: FC00:0050 and FC05:0000 are both 0xFC050.
  EXPECT_EQ(rom_text(att, 0xFC05, 0x0000), "OLIVETTI");  // the same bytes by another segment
  EXPECT_NE(rom_text(att, 0xFC00, 0x0051), "OLIVETTI");
  EXPECT_NE(rom_text(vga, 0xFC00, 0x0050), "OLIVETTI");
}

TEST(PcPlatform, PortsAnswerOnlyWhereHardwareDecodesThem) {
  PcPlatform cga(AdapterKind::cga), none(AdapterKind::none);
  // Writes the CRTC index 0x0F, then a value to the data port, which reads back on CGA.
  cga.port_write(0x3D4, 0x0F);
  cga.port_write(0x3D5, 0x66);
  EXPECT_EQ(cga.port_read(0x3D5), 0x66);
  none.port_write(0x3D4, 0x0F);
  none.port_write(0x3D5, 0x66);
  // With no adapter, these ports read as all ones.
  EXPECT_EQ(none.port_read(0x3D5), 0xFF);
  EXPECT_EQ(none.port_read(0x3BA), 0xFF);

  // A Hercules card's identity stays put while its retrace bit comes and goes.
  PcPlatform plus(AdapterKind::hercules_plus);
  bool seen[2] = {false, false};
  for (int i = 0; i < 5000; ++i) {
    const uint8_t s = plus.port_read(0x3BA);
    // Bits 4 to 6 of the Hercules status port hold the card identity, 0x10 here, while bit 7
    // toggles; 5000 reads are enough to see both values.
    EXPECT_EQ(s & 0x70, 0x10);
    seen[s >> 7] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

TEST(Palettes, ModesShowTheirDefaultColours) {
  const struct {
    uint8_t mode;
    int value;
    uint8_t r, g, b;
  } cases[] = {
      {0x12, 0, 0x00, 0x00, 0x00}, {0x12, 1, 0x00, 0x00, 0xAA}, {0x12, 6, 0xAA, 0x55, 0x00},
      {0x12, 7, 0xAA, 0xAA, 0xAA}, {0x12, 8, 0x55, 0x55, 0x55}, {0x12, 9, 0x55, 0x55, 0xFF},
      {0x12, 14, 0xFF, 0xFF, 0x55}, {0x12, 15, 0xFF, 0xFF, 0xFF}, {0x12, 17, 0x00, 0x00, 0xAA},
      {0x10, 4, 0xAA, 0x00, 0x00}, {0x0D, 2, 0x00, 0xAA, 0x00},
      // 4-colour CGA: black, cyan, magenta, white; other values show their low two bits
      {0x04, 0, 0x00, 0x00, 0x00}, {0x04, 1, 0x55, 0xFF, 0xFF}, {0x04, 2, 0xFF, 0x55, 0xFF},
      {0x04, 3, 0xFF, 0xFF, 0xFF}, {0x04, 6, 0xFF, 0x55, 0xFF},
      // two-colour modes: anything drawn is white
      {0x06, 0, 0x00, 0x00, 0x00}, {0x06, 1, 0xFF, 0xFF, 0xFF}, {0x06, 2, 0xFF, 0xFF, 0xFF},
      {0x0F, 2, 0xFF, 0xFF, 0xFF}, {0x11, 2, 0xFF, 0xFF, 0xFF}, {0x48, 15, 0xFF, 0xFF, 0xFF},
      {0x00, 255, 0xFF, 0xFF, 0xFF},
      // 256 colours: standard 16, grey ramp, hue wheel from blue, black tail
      {0x13, 4, 0xAA, 0x00, 0x00}, {0x13, 16, 0x00, 0x00, 0x00}, {0x13, 31, 0xFF, 0xFF, 0xFF},
      {0x13, 32, 0x00, 0x00, 0xFF}, {0x13, 36, 0xFF, 0x00, 0xFF}, {0x13, 40, 0xFF, 0x00, 0x00},
      {0x13, 44, 0xFF, 0xFF, 0x00}, {0x13, 48, 0x00, 0xFF, 0x00}, {0x13, 52, 0x00, 0xFF, 0xFF},
      {0x13, 104, 0x00, 0x00, 0x71}, {0x13, 247, 0x2D, 0x31, 0x41}, {0x13, 255, 0x00, 0x00, 0x00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " value " << c.value);
    // Palettes have 256 entries in every mode, so values beyond a mode's colours still index a
    // colour; for mode 0x12, value 17 shows as value 1.
    const uint8_t* rgb = bios_mode_info(c.mode).palette[c.value];
    EXPECT_EQ(rgb[0], c.r);
    EXPECT_EQ(rgb[1], c.g);
    EXPECT_EQ(rgb[2], c.b);
  }
}


TEST(PcPlatform, TheVirtualDisplayOpensAtTheSizeGivenWithSquarePixels) {
  PcPlatform pc;
  // The size must be set before switching to kVirtualDisplayMode.
  pc.set_virtual_display(4000, 64);
  pc.set_video_mode(kVirtualDisplayMode);
  EXPECT_EQ(pc.surface().width(), 4000);
  EXPECT_EQ(pc.surface().height(), 64);
  const BiosModeInfo& info = bios_mode_info(kVirtualDisplayMode);
  EXPECT_EQ(info.palette_size, 16);
  EXPECT_EQ(info.phys_x, info.phys_y);
  for (int v = 0; v < 16; ++v)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(info.palette[v][c], bios_mode_info(0x12).palette[v][c]);
}

// The contrast ratio against white, as the accessibility guidelines define it.
double contrast_on_white(const uint8_t rgb[3]) {
  double l = 0;
  const double weight[3] = {0.2126, 0.7152, 0.0722};
  for (int c = 0; c < 3; ++c) {
    const double v = rgb[c] / 255.0;
    // Linearises each sRGB channel before weighting it into the relative luminance.
    l += weight[c] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
  }
  // White's luminance is 1, so black gives 1.05 / 0.05 = 21; grey 0xAAAAAA has a luminance of
  // about 0.40 and gives about 2.3, below the 3.0 required below.
  return 1.05 / (l + 0.05);
}

bool same(const uint8_t a[3], const uint8_t b[3]) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

TEST(Palettes, LightPalettesStandOutOnWhiteAndKeepColoursApart) {
  for (uint8_t mode : {0x04, 0x06, 0x48, 0x00, 0x0D, 0x0E, 0x0F, 0x10, 0x12, 0x13, 0x11, 0x7F}) {
    SCOPED_TRACE(testing::Message() << "mode " << int(mode));
    const BiosModeInfo& dark = bios_mode_info(mode);
    // The light palette is a modified copy, and the dark table it comes from is not changed.
    const BiosModeInfo light = with_light_palette(dark);
    EXPECT_EQ(light.palette_size, dark.palette_size);
    const uint8_t white[3] = {255, 255, 255};
    EXPECT_TRUE(same(light.palette[0], white));
    for (int v = 1; v < 256; ++v) {
      // What showed as the background still does; everything else stands out.
      if (same(dark.palette[v], dark.palette[0])) {
        EXPECT_TRUE(same(light.palette[v], white)) << v;
      } else {
        EXPECT_GE(contrast_on_white(light.palette[v]), 3.0) << v;
      }
      // Dark colours that differed must stay different, which compares about 32,000 pairs for each
      // mode.
      for (int w = 1; w < v; ++w) {
        if (!same(dark.palette[v], dark.palette[w])) {
          EXPECT_FALSE(same(light.palette[v], light.palette[w])) << v << " " << w;
        }
      }
    }
  }
  // White ink becomes black; a bright colour a strong shade, its dim partner a lighter one.
  const BiosModeInfo vga = with_light_palette(bios_mode_info(0x12));
  const uint8_t black[3] = {0, 0, 0}, strong_blue[3] = {0, 0, 170}, light_blue[3] = {85, 85, 255};
  // For mode 0x12, white ink (15) becomes black, bright blue (9) becomes strong blue and dim blue
  // (1) becomes light blue.
  EXPECT_TRUE(same(vga.palette[15], black));
  EXPECT_TRUE(same(vga.palette[9], strong_blue));
  EXPECT_TRUE(same(vga.palette[1], light_blue));
  // In a two-colour mode the ink becomes black.
  EXPECT_TRUE(same(with_light_palette(bios_mode_info(0x06)).palette[1], black));
}
}  // namespace
}  // namespace penscope
