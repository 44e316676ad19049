// The terminal's arithmetic without a terminal: where a page goes, its colours, its scaling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/terminal.h"

namespace penscope {
namespace {

constexpr uint8_t kVgaMode = 0x12;

// One row of symbols as the terminal shows it: each cell's text and colours (-1: unset).
struct Cell {
  std::string symbol;
  int fg = -1, bg = -1;
};
std::vector<std::vector<Cell>> shown_rows(const std::string& text) {
  std::vector<std::vector<Cell>> rows(1);
  int fg = -1, bg = -1;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "\x1b[") == 0) {
      const size_t end = text.find('m', i);
      size_t at = i + 2;
      while (at < end) {
        const int p = std::stoi(text.substr(at, end - at));
        if (p == 0) fg = bg = -1;
        if (p >= 30 && p <= 37) fg = p - 30;
        if (p >= 90 && p <= 97) fg = p - 82;
        if (p >= 40 && p <= 47) bg = p - 40;
        if (p >= 100 && p <= 107) bg = p - 92;
        at = text.find_first_of(";m", at) + 1;
      }
      i = end + 1;
    } else if (text[i] == '\n') {
      rows.emplace_back();
      ++i;
    } else {
      size_t length = 1;
      while (i + length < text.size() && (static_cast<uint8_t>(text[i + length]) & 0xC0) == 0x80) ++length;
      rows.back().push_back({text.substr(i, length), fg, bg});
      i += length;
    }
  }
  rows.pop_back();  // after the last newline
  return rows;
}

Surface filled(int width, int height, uint8_t value) {
  Surface s;
  s.reset(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) s.write_pixel(x, y, value);
  return s;
}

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

// A screen drawing in `mode`, libchafa loaded.
std::unique_ptr<TerminalScreen> screen_in(TerminalMode mode) {
  std::string error;
  std::unique_ptr<TerminalScreen> screen = TerminalScreen::open(mode, error);
  EXPECT_TRUE(screen) << error;
  return screen;
}

TEST(TerminalScreen, SymbolsShowInkAsFullCellsAndBackgroundAsBlankOnes) {
  std::unique_ptr<TerminalScreen> screen = screen_in(TerminalMode::symbols);
  ASSERT_TRUE(screen);
  ASSERT_EQ(screen->mode(), TerminalMode::symbols);
  // 10 columns, 10 rows free: the 4:3 page takes 10 x 4 cells twice as high as wide.
  const TerminalLayout layout = terminal_layout(TerminalMode::symbols, {64, 48}, {10, 12, 0, 0});
  ASSERT_EQ(layout.cells.width, 10);
  ASSERT_EQ(layout.cells.height, 4);
  const struct {
    uint8_t value;
    int ansi;  // the cells' colour
    bool ink;
  } cases[] = {{12, 9, true}, {1, 4, true}, {0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "colour value " << int{c.value});
    const std::string text = screen->picture(filled(64, 48, c.value), bios_mode_info(kVgaMode).palette, layout);
    const auto rows = shown_rows(text);
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& row : rows) {
      ASSERT_EQ(row.size(), 10u);
      for (const Cell& cell : row) {
        const bool full = (cell.symbol == "\u2588" && cell.fg == c.ansi) || (cell.symbol == " " && cell.bg == c.ansi);
        EXPECT_TRUE(full) << "'" << cell.symbol << "' " << cell.fg << "/" << cell.bg;
        if (!c.ink) {
          EXPECT_EQ(cell.symbol, " ");
        }
      }
    }
    EXPECT_EQ(text.substr(text.size() - 5), "\x1b[0m\n");  // attributes back to normal
  }
}

TEST(TerminalScreen, ImagesAreOneSequenceOpenedAndClosedOfTheCanvasSize) {
  const Surface page = filled(64, 48, 9);
  const TerminalSize size{20, 10, 8, 16};
  const TerminalLayout sixel_layout = terminal_layout(TerminalMode::sixel, {64, 48}, size);
  std::unique_ptr<TerminalScreen> sixel = screen_in(TerminalMode::sixel), kitty = screen_in(TerminalMode::kitty);
  ASSERT_TRUE(sixel && kitty);
  std::string text = sixel->picture(page, bios_mode_info(kVgaMode).palette, sixel_layout);
  EXPECT_EQ(text.rfind("\x1bP", 0), 0u);
  EXPECT_NE(text.find("\"1;1;" + std::to_string(sixel_layout.canvas.width) + ";" +
                      std::to_string(sixel_layout.canvas.height) + "#"),
            std::string::npos);
  EXPECT_EQ(text.find("\x1b", 1), text.size() - 3);  // the string terminator, then a newline
  EXPECT_EQ(text.substr(text.size() - 3), "\x1b\\\n");

  const TerminalLayout kitty_layout = terminal_layout(TerminalMode::kitty, {64, 48}, size);
  text = kitty->picture(page, bios_mode_info(kVgaMode).palette, kitty_layout);
  char opening[96];
  std::snprintf(opening, sizeof opening, "\x1b_Ga=T,f=32,s=%d,v=%d,c=%d,r=%d,", kitty_layout.canvas.width,
                kitty_layout.canvas.height, kitty_layout.cells.width, kitty_layout.cells.height);
  EXPECT_EQ(text.rfind(opening, 0), 0u) << text.substr(0, 60);
  EXPECT_EQ(text.substr(text.size() - 9), "\x1b_Gm=0\x1b\\\n");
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
