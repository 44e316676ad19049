/*
 * Checks the built-in stroke font in four ways: its stored metrics, the exact vertex lists of a
 * few glyphs, structural rules that every code from 0 to last_code must keep, and a rendering of
 * each glyph to a canvas that must not put ink outside the cell. Every test reads glyphs through
 * glyph(), which turns the font's parallel vertex and flag tables into Vertex records, and path()
 * builds the expected records. The sheet test derives both the cell bounds and the ink from
 * GlyphSheet's column/row mapping, so the two always agree. It then writes the collected sheet as
 * a grey PNG with libpng.
 */
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "labels/labels.h"

namespace penscope {
namespace {

// Strokes of the built-in font stay inside this box; only the space's and the undefined
// glyphs' moves sit at (0, 0), below it.
constexpr int kCellLeft = 0, kCellRight = 8, kCellBottom = 1, kCellTop = 13;

// One font point together with its flag byte, so comparisons catch a wrong flag as well as a wrong
// position.
struct Vertex {
  int x, y;
  uint8_t flag;
};

// Walks the two tables in step until a vertex with kGlyphLast set; the bound of a couple hundred
// vertices turns a glyph without an end flag into a test failure instead of reading on.
std::vector<Vertex> glyph(const StrokeFont& font, int code) {
  std::vector<Vertex> out;
  const GlyphVertex* v = font.vertex_table[code];
  const uint8_t* f = font.flag_table[code];
  for (int i = 0;; ++i) {
    out.push_back({v[i].x, v[i].y, f[i]});
    if (f[i] & kGlyphLast) return out;
    if (i > 200) {
      ADD_FAILURE() << "glyph " << code << " has no last vertex";
      return out;
    }
  }
}

// Pairs each point with the next flag, so `flags` must have at least as many entries as `points`.
std::vector<Vertex> path(std::initializer_list<std::pair<int, int>> points, std::initializer_list<uint8_t> flags) {
  std::vector<Vertex> out;
  auto f = flags.begin();
  for (auto [x, y] : points) out.push_back({x, y, *f++});
  return out;
}

// Defined in the test's namespace so gtest finds them for EXPECT_EQ on vectors of Vertex; flags
// print in hex to match the literals below.
bool operator==(const Vertex& a, const Vertex& b) { return a.x == b.x && a.y == b.y && a.flag == b.flag; }
void PrintTo(const Vertex& v, std::ostream* os) { *os << "(" << v.x << "," << v.y << " " << std::hex << int(v.flag) << ")"; }

TEST(StandardFont, Metrics) {
  const StrokeFont& f = standard_font();
  EXPECT_STREQ(f.name, "standard");
  EXPECT_EQ(f.last_code, 127);
  EXPECT_EQ(f.cell_top, 13.0);
  EXPECT_EQ(f.cell_bottom, 1.0);
  EXPECT_EQ(f.advance_width, 8.0);
  EXPECT_EQ(f.origin_y_bottom, -1.0);
  EXPECT_EQ(f.origin_y_middle, 8.5);
  EXPECT_EQ(f.origin_y_top, 16.0);
  EXPECT_EQ(f.line_pitch_vertical, 9.0);
  EXPECT_EQ(f.line_pitch_horizontal, 15.0);
  EXPECT_EQ(f.size_factor, 1.0);
}

TEST(StandardFont, WorkedGlyphsAndSpecialCodes) {
  const StrokeFont& f = standard_font();
  // From these lists the flag values follow: 0x00 moves, 0x01 strokes and 0xFF strokes and ends.
  // The 0x00 on A's seventh vertex lifts the pen to (7, 8), so the cross bar is a separate stroke.
  EXPECT_EQ(glyph(f, 'A'), path({{1, 4}, {1, 10}, {3, 12}, {5, 12}, {7, 10}, {7, 4}, {7, 8}, {1, 8}},
                                {0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0xFF}));
  EXPECT_EQ(glyph(f, 'L'), path({{1, 12}, {1, 4}, {7, 4}}, {0x00, 0x01, 0xFF}));
  // Code 10 is a control glyph with two pen lifts, at vertices 3 and 6.
  EXPECT_EQ(glyph(f, 10), path({{1, 12}, {1, 8}, {4, 8}, {8, 8}, {5, 8}, {5, 3}, {5, 5}, {7, 5}},
                               {0x00, 0x01, 0x01, 0x00, 0x01, 0x01, 0x00, 0xFF}));
  // The space is a move followed by a move that ends the glyph (0xFE), so it advances without
  // drawing anything.
  EXPECT_EQ(glyph(f, ' '), path({{0, 0}, {0, 0}}, {0x00, 0xFE}));
  // Codes 0 and 127 are undefined: they have a single vertex that both strokes and ends, and no
  // stroke has a start point.
  EXPECT_EQ(glyph(f, 0), path({{0, 0}}, {0xFF}));
  EXPECT_EQ(glyph(f, 127), path({{0, 0}}, {0xFF}));
}

// Every glyph ends, uses only the four flag values, starts with a move (or is the
// undefined glyph), keeps its strokes in the cell and draws no zero-length stroke; every
// printable and control glyph draws something.
TEST(StandardFont, EveryGlyphIsWellFormed) {
  const StrokeFont& f = standard_font();
  for (int code = 0; code <= f.last_code; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const std::vector<Vertex> g = glyph(f, code);
    // An undefined glyph is recognised by its first flag alone, and only codes 0 and 127 may have
    // one.
    const bool undefined = g.front().flag == kGlyphStrokeLast;
    EXPECT_EQ(undefined, code == 0 || code == 127);
    if (undefined) {
      EXPECT_EQ(g.size(), 1u);
      continue;
    }
    // A defined glyph must open with a move, so its first stroke has a start point.
    EXPECT_EQ(g.front().flag, kGlyphMove);
    int strokes = 0;
    for (size_t i = 0; i < g.size(); ++i) {
      const uint8_t flag = g[i].flag;
      const bool last = i + 1 == g.size();
      if (last)
        EXPECT_TRUE(flag == kGlyphStrokeLast || flag == kGlyphMoveLast) << "vertex " << i;
      else
        EXPECT_TRUE(flag == kGlyphStroke || flag == kGlyphMove) << "vertex " << i;
      // Moves may sit at y 0 (the space's do), so this bound covers every vertex; strokes get the
      // tighter kCellBottom below.
      EXPECT_TRUE(g[i].x >= kCellLeft && g[i].x <= kCellRight && g[i].y >= 0 && g[i].y <= kCellTop)
          << "vertex " << i;
      if (i > 0 && (flag & kGlyphStroke)) {
        ++strokes;
        for (const Vertex* end : {&g[i - 1], &g[i]})
          EXPECT_TRUE(end->x >= kCellLeft && end->x <= kCellRight && end->y >= kCellBottom && end->y <= kCellTop)
              << "stroke to vertex " << i;
        // A stroke back to the point it starts from would draw nothing, so it counts as an error.
        EXPECT_FALSE(g[i - 1].x == g[i].x && g[i - 1].y == g[i].y) << "zero-length stroke to vertex " << i;
      }
    }
    // The space must draw nothing, and every other defined glyph must draw at least one stroke.
    if (code == ' ')
      EXPECT_EQ(strokes, 0);
    else
      EXPECT_GT(strokes, 0);
  }
}

// Control codes show two small letters: every stroke lies in the upper left letter box or
// in the lower right one, and both are used.
TEST(StandardFont, ControlGlyphsHaveTwoLettersOnTheDiagonal) {
  const StrokeFont& f = standard_font();
  // The two boxes overlap at y 8 for x 4..5; a stroke lying wholly in that overlap counts as upper
  // because that test comes first.
  auto in_upper = [](const Vertex& v) { return v.x >= 1 && v.x <= 5 && v.y >= 8 && v.y <= 12; };
  auto in_lower = [](const Vertex& v) { return v.x >= 4 && v.x <= 8 && v.y >= 3 && v.y <= 8; };
  // Code 0 is undefined and has no strokes, so only codes 1 to 31 are checked.
  for (int code = 1; code <= 31; ++code) {
    const std::vector<Vertex> g = glyph(f, code);
    int upper = 0, lower = 0;
    for (size_t i = 1; i < g.size(); ++i) {
      if (!(g[i].flag & kGlyphStroke)) continue;
      if (in_upper(g[i - 1]) && in_upper(g[i]))
        ++upper;
      else if (in_lower(g[i - 1]) && in_lower(g[i]))
        ++lower;
      else
        ADD_FAILURE() << "code " << code << ": stroke to vertex " << i << " leaves both letter boxes";
    }
    EXPECT_GT(upper, 0) << "code " << code;
    EXPECT_GT(lower, 0) << "code " << code;
  }
}

// Draws the glyphs large, checks that no ink falls outside the cell, and leaves the glyph
// sheet (16 codes a row) in the build directory for looking at: glyph_sheet.png.
class GlyphSheet {
 public:
  static constexpr int kScale = 10;   // pixels per font unit
  static constexpr int kMargin = 3;   // font units around the cell on the test canvas
  // (8 + 6) * 10 + 1 = 141 by (13 + 6) * 10 + 1 = 191; the extra pixel lets the far margin edge
  // map onto the canvas.
  static constexpr int kCanvasW = (kCellRight - kCellLeft + 2 * kMargin) * kScale + 1;
  static constexpr int kCanvasH = (kCellTop + 2 * kMargin) * kScale + 1;

  // Canvas pixel of a font point; rows count down.
  static int column(double x) { return static_cast<int>((x + kMargin) * kScale + 0.5); }
  // Flips y so that font up is canvas up: row(13) is 30 and row(1) is 150, while column(0) is 30
  // and column(8) is 110.
  static int row(double y) { return static_cast<int>((kCellTop + kMargin - y) * kScale + 0.5); }

  // The glyph as 1-pixel lines on an empty canvas.
  static std::vector<uint8_t> render(const StrokeFont& font, int code) {
    std::vector<uint8_t> ink(kCanvasW * kCanvasH, 0);
    const std::vector<Vertex> g = glyph(font, code);
    // An undefined glyph comes back as a blank canvas.
    if (g.front().flag == kGlyphStrokeLast) return ink;
    for (size_t i = 1; i < g.size(); ++i) {
      if (!(g[i].flag & kGlyphStroke)) continue;
      const int x0 = column(g[i - 1].x), y0 = row(g[i - 1].y), x1 = column(g[i].x), y1 = row(g[i].y);
      // Steps one pixel along the longer axis; a stroke whose ends round to the same pixel has 0
      // steps and t stays 0, so it plots one dot.
      const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
      for (int s = 0; s <= steps; ++s) {
        const double t = steps ? static_cast<double>(s) / steps : 0;
        const int x = static_cast<int>(x0 + (x1 - x0) * t + 0.5), y = static_cast<int>(y0 + (y1 - y0) * t + 0.5);
        if (x >= 0 && x < kCanvasW && y >= 0 && y < kCanvasH) ink[y * kCanvasW + x] = 1;
      }
    }
    return ink;
  }
};

bool write_grey_png(const std::string& file, const std::vector<uint8_t>& grey, int width, int height) {
  std::FILE* fp = std::fopen(file.c_str(), "wb");
  if (!fp) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here; the structs are freed, the file is closed and the
  // call reports failure.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
    return false;
  }
  png_init_io(png, fp);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // One byte per pixel at 8-bit grey, so each row starts width bytes after the one before.
  for (int y = 0; y < height; ++y) png_write_row(png, grey.data() + static_cast<size_t>(y) * width);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // The result of fclose is returned so that a failed final flush also counts as failure.
  return std::fclose(fp) == 0;
}

TEST(StandardFont, GlyphSheetStaysInsideCells) {
  const StrokeFont& f = standard_font();
  constexpr int kColumns = 16, kRows = 8;
  constexpr int W = GlyphSheet::kCanvasW, H = GlyphSheet::kCanvasH;
  // 16 by 8 cells hold codes 0 to 127, on a white (255) background.
  std::vector<uint8_t> sheet(static_cast<size_t>(W * kColumns) * H * kRows, 255);
  const int cell_x0 = GlyphSheet::column(kCellLeft), cell_x1 = GlyphSheet::column(kCellRight);
  const int cell_y0 = GlyphSheet::row(kCellTop), cell_y1 = GlyphSheet::row(kCellBottom);

  for (int code = 0; code <= f.last_code; ++code) {
    const std::vector<uint8_t> ink = GlyphSheet::render(f, code);
    const int ox = (code % kColumns) * W, oy = (code / kColumns) * H;
    auto put = [&](int x, int y, uint8_t value) {
      if (x >= 0 && x < W && y >= 0 && y < H) {
        uint8_t& p = sheet[static_cast<size_t>(oy + y) * (W * kColumns) + ox + x];
        // Taking the minimum lets darker marks win regardless of order: ink 0 over frame 200 over
        // guides 225.
        p = std::min(p, value);
      }
    };
    // Cell frame, baseline, x-height and cap line as guides.
    for (int x = cell_x0; x <= cell_x1; ++x) {
      put(x, cell_y0, 200);
      put(x, cell_y1, 200);
      for (int y : {4, 9, 12}) put(x, GlyphSheet::row(y), 225);
    }
    for (int y = cell_y0; y <= cell_y1; ++y) {
      put(cell_x0, y, 200);
      put(cell_x1, y, 200);
    }
    long outside = 0, inside = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        if (!ink[y * W + x]) continue;
        // Ink is counted on the 1-pixel render first; the 3x3 thickening below only affects the
        // picture.
        const bool in_cell = x >= cell_x0 && x <= cell_x1 && y >= cell_y0 && y <= cell_y1;
        (in_cell ? inside : outside) += 1;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) put(x + dx, y + dy, 0);
      }
    EXPECT_EQ(outside, 0) << "code " << code;
    // Codes 1 to 126 other than the space must put ink in the cell, while 0, 127 and the space
    // must leave it empty.
    const bool drawn = code >= 1 && code <= 126 && code != ' ';
    EXPECT_EQ(inside > 0, drawn) << "code " << code;
  }
  EXPECT_TRUE(write_grey_png("glyph_sheet.png", sheet, W * kColumns, H * kRows));
}

}  // namespace
}  // namespace penscope
