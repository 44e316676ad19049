// The terminal's arithmetic without a terminal: where a page goes, its colours, its scaling.
#include <gtest/gtest.h>

#include "platform/terminal.h"

namespace penscope {
namespace {

TEST(TerminalLayout, ThePageAsLargeAsTheTerminalAllowsWithItsAspectKept) {
  const Extent vga{640, 480};
  const struct Case {
    const char* what;
    TerminalMode mode;
    TerminalSize size;
    Extent cells, canvas, picture;
  } cases[] = {
      // 58 rows free; cells twice as high as wide: 58 * 2 * 4/3 = 154.7 columns.
      {"symbols 200x60", TerminalMode::symbols, {200, 60, 0, 0}, {155, 58}, {1240, 464}, {1240, 464}},
      {"symbols 80x24", TerminalMode::symbols, {80, 24, 0, 0}, {59, 22}, {472, 176}, {472, 176}},
      // Narrow: the width decides, 40 / (4/3) / 2 = 15 rows.
      {"symbols 40x60", TerminalMode::symbols, {40, 60, 0, 0}, {40, 15}, {320, 120}, {320, 120}},
      // Cells of 10 x 15 pixels: 58 * 15 * 4/3 / 10 = 116 columns.
      {"symbols 10x15 cells", TerminalMode::symbols, {200, 60, 10, 15}, {116, 58}, {928, 464}, {928, 464}},
      {"symbols 1x1", TerminalMode::symbols, {1, 1, 0, 0}, {1, 1}, {8, 8}, {8, 8}},
      // 2000 x 1160 pixels, cut to whole sixel bands: 1158 high, so 1544 wide; 155 x 58
      // cells, whose 1160 pixels are again cut to 1158.
      {"sixel 200x60", TerminalMode::sixel, {200, 60, 10, 20}, {155, 58}, {1550, 1158}, {1544, 1158}},
      // 426 wide makes 319 high; 16 rows of 20 are 320, cut to 318 bands: one row more.
      {"sixel one row more", TerminalMode::sixel, {71, 60, 6, 20}, {71, 17}, {426, 336}, {426, 319}},
      // Cell size unknown: 10 x 20 taken; 1160 high makes 1546 wide.
      {"kitty 200x60", TerminalMode::kitty, {200, 60, 0, 0}, {155, 58}, {1550, 1160}, {1546, 1160}},
      {"kitty wide cells", TerminalMode::kitty, {100, 30, 16, 20}, {47, 28}, {752, 560}, {746, 560}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TerminalLayout l = terminal_layout(c.mode, vga, c.size);
    EXPECT_EQ(l.cells.width, c.cells.width);
    EXPECT_EQ(l.cells.height, c.cells.height);
    EXPECT_EQ(l.canvas.width, c.canvas.width);
    EXPECT_EQ(l.canvas.height, c.canvas.height);
    EXPECT_EQ(l.picture.width, c.picture.width);
    EXPECT_EQ(l.picture.height, c.picture.height);
    // The picture always fits its cells and the terminal, two rows left free.
    EXPECT_LE(l.picture.width, l.canvas.width);
    EXPECT_LE(l.picture.height, l.canvas.height);
    EXPECT_LE(l.cells.width, c.size.columns);
    EXPECT_LE(l.cells.height, std::max(c.size.rows - kTerminalRowsKept, 1));
  }
}

TEST(TerminalColours, ThePcColoursAreTheTerminalsOneForOne) {
  // PC order: black, blue, green, cyan, red, magenta, brown, light grey, then bright.
  // Terminal order: black, red, green, yellow, blue, magenta, cyan, white, then bright.
  constexpr int kExpected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  const BiosModeInfo& vga = bios_mode_info(0x12);
  for (int v = 0; v < 16; ++v) EXPECT_EQ(ansi_colour(vga.palette[v]), kExpected[v]) << "colour value " << v;

  // Any other colour takes the nearest: light shades, greys, the 256-colour mode's ramps.
  const struct {
    uint8_t rgb[3];
    int ansi;
  } others[] = {
      {{200, 200, 200}, 7},  // nearer light grey (170) than white
      {{100, 100, 100}, 8},  // dark grey (85)
      {{200, 110, 30}, 3},   // brown
      {{0, 0, 150}, 4},      // blue
      {{255, 255, 240}, 15},
  };
  for (const auto& o : others) EXPECT_EQ(ansi_colour(o.rgb), o.ansi) << int{o.rgb[0]} << "," << int{o.rgb[1]};
}

TEST(TerminalScaling, ThinLinesSurviveAndInkWinsOverBackground) {
  Surface s;
  s.reset(640, 480);
  for (int x = 0; x < 640; ++x) s.write_pixel(x, 241, 4);  // one pixel high
  s.write_pixel(639, 479, 9);                              // a single dot
  std::vector<uint8_t> out;
  scale_page(s, 64, 48, out);
  ASSERT_EQ(out.size(), 64u * 48u);
  long lit = 0;
  for (uint8_t v : out) lit += v != 0;
  EXPECT_EQ(lit, 64 + 1);
  for (int x = 0; x < 64; ++x) EXPECT_EQ(out[24 * 64 + x], 4) << x;  // rows 240-249 become row 24
  EXPECT_EQ(out[47 * 64 + 63], 9);

  // Enlarged: every pixel a block.
  s.reset(4, 2);
  s.write_pixel(1, 0, 3);
  scale_page(s, 8, 4, out);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(out[static_cast<size_t>(y * 8 + x)], (y < 2 && (x == 2 || x == 3)) ? 3 : 0) << x << "," << y;
}

TEST(TerminalModes, OnlySymbolsSixelAndKittyAreForcedByName) {
  EXPECT_EQ(terminal_mode_from_name("symbols"), TerminalMode::symbols);
  EXPECT_EQ(terminal_mode_from_name("sixel"), TerminalMode::sixel);
  EXPECT_EQ(terminal_mode_from_name("kitty"), TerminalMode::kitty);
  EXPECT_EQ(terminal_mode_from_name("iterm2"), std::nullopt);
  EXPECT_EQ(terminal_mode_from_name("detect"), std::nullopt);
  EXPECT_EQ(terminal_mode_from_name(""), std::nullopt);
}

}  // namespace
}  // namespace penscope
