// The label renderer on a 221 x 161 screen, one pixel per normalised unit: a glyph point
// (x, y) lands on column trunc(x + 0.5) and upward row trunc(y + 0.5). With glyph_scale 1,
// width_factor 1 and text origin 1 (vertical origin -1), font point (X, Y) of a glyph whose
// origin is (ox, oy) is the pixel (ox + X, oy + Y + 1), and characters are 8 apart.
#include <gtest/gtest.h>

#include <string>

#include "gfx/test_screen.h"
#include "labels/labels.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

struct LabelScreen {
  explicit LabelScreen(const std::string& plot = "") : t(plot) {
    Kernel& k = t.run.kernel;
    writable_state(k) = screen.kernel.state();
    k.surface = &screen.surface;
    k.gfx_set_size_mode(1);
    TextState& s = text();
    s.glyph_scale = 1;
    s.width_factor = 1;
    s.text_origin = 1;
  }
  const GraphicsState& g() const { return t.run.kernel.state(); }
  TextState& text() { return writable_state(t.run.kernel).text; }
  void at(double x, double y) { t.run.kernel.gfx_set_current_ndc(x, y); }
  void label(const std::string& s) { gfx_label(t.run, "%s", s.c_str()); }
  Pixels lit() const { return screen.lit(); }

  TestRun t;
  TestScreen screen{220, 160};
};

// The two glyphs the font fixes, worked out from their vertex lists, origin (ox, oy).
Pixels capital_a(int ox, int oy) {
  Pixels p = segment(ox + 1, oy + 5, ox + 1, oy + 11);
  p += segment(ox + 1, oy + 11, ox + 3, oy + 13);
  p += segment(ox + 3, oy + 13, ox + 5, oy + 13);
  p += segment(ox + 5, oy + 13, ox + 7, oy + 11);
  p += segment(ox + 7, oy + 11, ox + 7, oy + 5);
  p += segment(ox + 7, oy + 9, ox + 1, oy + 9);  // the cross bar, after a move
  return p;
}

Pixels capital_l(int ox, int oy) {
  Pixels p = segment(ox + 1, oy + 13, ox + 1, oy + 5);
  p += segment(ox + 1, oy + 5, ox + 7, oy + 5);
  return p;
}

// Any glyph of the font at scale 1 (all its strokes are level, upright or at 45 degrees
// in the cases used here).
Pixels glyph_at(unsigned char c, int ox, int oy) {
  const StrokeFont& f = standard_font();
  const GlyphVertex* v = f.vertex_table[c];
  const uint8_t* flag = f.flag_table[c];
  Pixels p;
  for (int i = 0;; ++i) {
    if (i > 0 && (flag[i] & kGlyphStroke)) {
      const int dx = v[i].x - v[i - 1].x, dy = v[i].y - v[i - 1].y;
      if (dx != 0 && dy != 0 && dx != dy && dx != -dy) {
        ADD_FAILURE() << "glyph " << int(c) << ": stroke " << i << " is not level, upright or diagonal";
        return p;
      }
      p += segment(ox + v[i - 1].x, oy + v[i - 1].y + 1, ox + v[i].x, oy + v[i].y + 1);
    }
    if (flag[i] & kGlyphLast) return p;
  }
}

TEST(LabelRenderer, CapitalsAAndLStandOnTheirOrigin) {
  LabelScreen s;
  s.at(100, 50);
  s.label("A");
  EXPECT_EQ(s.lit(), capital_a(100, 50));
  EXPECT_EQ(s.g().current_x, 108);
  EXPECT_EQ(s.g().current_y, 50);

  LabelScreen l;
  l.at(100, 50);
  l.label("L");
  EXPECT_EQ(l.lit(), capital_l(100, 50));
}

TEST(LabelRenderer, WorkedExampleTwoLines) {
  // glyph_scale 0.5 and the default width 0.99996: an advance of 3.99984, a line pitch of 7.5.
  LabelScreen s;
  s.text().glyph_scale = 0.5;
  s.text().width_factor = 0.99996;
  s.at(100, 50);
  s.label("AB\nC");
  EXPECT_EQ(s.text().char_advance, 3.99984);
  EXPECT_DOUBLE_EQ(s.g().current_x, 103.99984);
  EXPECT_DOUBLE_EQ(s.g().current_y, 42.5);
  EXPECT_EQ(s.g().kernel_pen_down, 0);

  // A's vertices: (100.49998, 52.5) (100.49998, 55.5) (101.49994, 56.5) (102.4999, 56.5)
  // (103.49986, 55.5) (103.49986, 52.5), then the bar from (103.49986, 54.5) back to
  // (100.49998, 54.5); in pixels columns 100..103, rows 53..57.
  Pixels a = segment(100, 53, 100, 56);
  a += segment(100, 56, 101, 57);
  a += segment(101, 57, 102, 57);
  a += segment(102, 57, 103, 56);
  a += segment(103, 56, 103, 53);
  a += segment(103, 55, 100, 55);
  Pixels in_a_cell;
  for (const auto& p : s.lit())
    if (p.first <= 103 && p.second >= 52) in_a_cell.insert(p);
  EXPECT_EQ(in_a_cell, a);
  // B's stem one advance on: x 103.99984 + 0.49998 rounds to column 104.
  for (int y = 53; y <= 57; ++y) EXPECT_TRUE(s.lit().count({104, y})) << y;
  // C on the second line: its first vertex (7, 10) at (103.49986, 48).
  EXPECT_TRUE(s.lit().count({103, 48}));
  for (const auto& p : s.lit()) EXPECT_TRUE(p.second >= 44 && p.second <= 57) << p.first << "," << p.second;
}

TEST(LabelRenderer, WhereTheCurrentPointEnds) {
  struct Case {
    const char* name;
    std::string text;
    int transparent;
    double x, y;
  } cases[] = {
      {"empty text", "", 0, 100, 50},
      {"a line feed alone: 15 down", "\n", 0, 100, 35},
      {"ending in a line feed: start of the next line", "AB\n", 0, 100, 35},
      {"without it: after the last character", "AB", 0, 116, 50},
      {"a carriage return outside transparent mode does nothing", "A\rB", 0, 116, 50},
      {"transparent: the CR glyph takes an advance", "A\rB", 1, 124, 50},
      {"transparent: the LF glyph ends its line, which still breaks", "A\nB", 1, 108, 35},
      {"undefined 127 and code 200 above the font: no advance", "A\x7f\xc8" "B", 0, 116, 50},
      {"backspace takes an advance back", "AB\b_", 0, 116, 50},
      {"backspace is a glyph in transparent mode", "AB\b_", 1, 132, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LabelScreen s;
    s.text().transparent_data = static_cast<int16_t>(c.transparent);
    s.t.run.kernel.gfx_set_pen_down(true);
    s.at(100, 50);
    s.label(c.text);
    EXPECT_EQ(s.g().current_x, c.x);
    EXPECT_EQ(s.g().current_y, c.y);
    EXPECT_EQ(s.g().kernel_pen_down, 0);
  }
}

TEST(LabelRenderer, ControlCharactersAndUndefinedCodes) {
  // Outside transparent mode a carriage return, code 127 and code 200 leave A and B side by side.
  for (const std::string text : {"A\rB", "A\x7f" "B", "A\xc8" "B"}) {
    LabelScreen s;
    s.at(100, 50);
    s.label(text);
    Pixels ab = capital_a(100, 50);
    ab += glyph_at('B', 108, 50);
    EXPECT_EQ(s.lit(), ab);
  }
  // In transparent mode the CR glyph stands between them, each one advance apart.
  LabelScreen t;
  t.text().transparent_data = 1;
  t.at(100, 50);
  t.label("A\rB");
  Pixels acrb = capital_a(100, 50);
  acrb += glyph_at('\r', 108, 50);
  acrb += glyph_at('B', 116, 50);
  EXPECT_EQ(t.lit(), acrb);
  // A transparent line feed shows as LF at the end of its line.
  LabelScreen lf;
  lf.text().transparent_data = 1;
  lf.at(100, 50);
  lf.label("A\nL");
  Pixels alf = capital_a(100, 50);
  alf += glyph_at('\n', 108, 50);
  alf += capital_l(100, 35);
  EXPECT_EQ(lf.lit(), alf);
}

TEST(LabelRenderer, BackspaceCountsAgainstTheAlignment) {
  // Three printable characters less one backspace: text origin 7 shifts the line back by two
  // advances, so A starts at 84 and the underscore lies over B at 92.
  LabelScreen s;
  s.text().text_origin = 7;
  s.at(100, 50);
  s.label("AB\b_");
  Pixels expected = capital_a(84, 50);
  expected += glyph_at('B', 92, 50);
  expected += segment(92, 53, 100, 53);  // "_" is (0, 2) to (8, 2)
  EXPECT_EQ(s.lit(), expected);
  EXPECT_EQ(s.g().current_x, 100);
}

TEST(LabelRenderer, TextOriginPlacesTheCell) {
  struct Case {
    int origin;
    int ox;        // where the L's origin lands along the line
    int top, bottom;  // rows of the L's stem: font y 12 and 4 less the vertical origin
  } cases[] = {
      {1, 100, 63, 55},  // baseline 5 above the point
      {2, 100, 54, 46},  // font height 8.5 on the point: 53.5 and 45.5 round up
      {3, 100, 46, 38},  // top of the capitals 4 below the point
      {4, 96, 63, 55},   // centred: back half an advance
      {5, 96, 54, 46},
      {9, 92, 46, 38},   // right-aligned: back one advance
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin);
    LabelScreen s;
    s.text().text_origin = static_cast<int16_t>(c.origin);
    s.at(100, 50);
    s.label("L");
    Pixels expected = segment(c.ox + 1, c.top, c.ox + 1, c.bottom);
    expected += segment(c.ox + 1, c.bottom, c.ox + 7, c.bottom);
    EXPECT_EQ(s.lit(), expected);
  }
}

TEST(LabelRenderer, MirroredRunsAndGlyphs) {
  // A negative width mirrors each glyph and runs backwards.
  LabelScreen w;
  w.text().width_factor = -1;
  w.at(100, 50);
  w.label("L");
  Pixels mirrored = segment(99, 63, 99, 55);
  mirrored += segment(99, 55, 93, 55);
  EXPECT_EQ(w.lit(), mirrored);
  EXPECT_EQ(w.text().char_advance, -8);
  EXPECT_EQ(w.g().current_x, 92);
  // Text origin 7 then shifts the line forwards.
  LabelScreen w7;
  w7.text().width_factor = -1;
  w7.text().text_origin = 7;
  w7.at(100, 50);
  w7.label("L");
  EXPECT_EQ(w7.g().current_x, 100);
  EXPECT_TRUE(w7.lit().count({107, 63}));

  // A negative glyph scale turns glyphs upside down; the advance keeps its direction and
  // the next line goes up.
  LabelScreen h;
  h.text().glyph_scale = -1;
  h.at(100, 50);
  h.label("L\n");
  Pixels flipped = segment(101, 37, 101, 45);
  flipped += segment(101, 45, 107, 45);
  EXPECT_EQ(h.lit(), flipped);
  EXPECT_EQ(h.text().char_advance, 8);
  EXPECT_EQ(h.g().current_y, 65);
}

TEST(LabelRenderer, SlantShearsBeforeTurning) {
  // Slant 1: each point moves right by its height above the origin line.
  LabelScreen s;
  s.text().slant_tan = 1;
  s.at(100, 50);
  s.label("L");
  Pixels expected = segment(114, 63, 106, 55);
  expected += segment(106, 55, 112, 55);
  EXPECT_EQ(s.lit(), expected);

  // Turned a quarter to the left the shear runs along the glyph's own x axis, now upward.
  LabelScreen t;
  t.text().slant_tan = 1;
  t.text().text_dir_cos = t.text().glyph_cos = 0;
  t.text().text_dir_sin = t.text().glyph_sin = 1;
  t.at(100, 50);
  t.label("L");
  Pixels turned = segment(87, 64, 95, 56);
  turned += segment(95, 56, 95, 62);
  EXPECT_EQ(t.lit(), turned);
  EXPECT_EQ(t.g().current_x, 100);
  EXPECT_EQ(t.g().current_y, 58);
}

TEST(LabelRenderer, QuarterTurnedGlyphsStepByCells) {
  // Characters advance upward while glyphs stand upright: the advance is the cell height, 12.
  LabelScreen s;
  Kernel& k = s.t.run.kernel;
  k.gfx_set_text_direction(90);
  k.gfx_set_char_rotation(-90);
  s.at(100, 50);
  s.label("LL");
  EXPECT_NEAR(s.text().char_advance, 12, 1e-4);
  // The origin shift is the vertical pitch 9 to the left of the run: it starts at (91, 50).
  EXPECT_NEAR(s.g().current_x, 91, 1e-4);
  EXPECT_NEAR(s.g().current_y, 74, 1e-4);
  Pixels expected = capital_l(91, 50);
  expected += capital_l(91, 62);
  EXPECT_EQ(s.lit(), expected);
}

TEST(LabelRenderer, StrokesAreDrawnAsLines) {
  // Clip, colour and line style apply to glyph strokes as to any line: a wide underscore
  // leaves the same pixels as the line drawer given the stroke.
  // Clipped to columns 100..120: solid, its clipped end only, and dashed with gaps.
  struct Case {
    int style;
    size_t min_pixels, max_pixels;
  } cases[] = {{1, 21, 21}, {2, 1, 1}, {4, 2, 20}};
  for (const auto [style, min_pixels, max_pixels] : cases) {
    SCOPED_TRACE(style);
    LabelScreen s;
    s.text().glyph_scale = 4;
    s.t.run.kernel.gfx_set_line_style(style, 2);
    writable_state(s.t.run.kernel).active_clip = {10, 120, 0, 160};
    s.t.run.kernel.gfx_set_color(5);
    s.at(100, 50);
    s.label("_");
    LabelScreen line;
    line.t.run.kernel.gfx_set_line_style(style, 2);
    writable_state(line.t.run.kernel).active_clip = {10, 120, 0, 160};
    line.t.run.kernel.gfx_set_color(5);
    line.t.run.kernel.gfx_set_pen_down(true);
    line.t.run.kernel.gfx_line_ndc(100, 62, 132, 62);  // (0, 2) to (8, 2) at scale 4
    EXPECT_EQ(s.lit(), line.lit());
    EXPECT_GE(s.lit().size(), min_pixels);
    EXPECT_LE(s.lit().size(), max_pixels);
    for (const auto& [column, y] : s.lit()) EXPECT_EQ(s.screen.surface.pixel(column, 160 - y), 5);
  }
  LabelScreen none;
  none.t.run.kernel.gfx_set_color(0);
  none.at(100, 50);
  none.label("A");
  EXPECT_TRUE(none.lit().empty());
  EXPECT_EQ(none.g().current_x, 108);
}

TEST(LabelRenderer, LengthLimit) {
  // 511 characters are drawn; spaces only move the point.
  LabelScreen s;
  s.at(100, 50);
  s.label(std::string(511, ' '));
  EXPECT_EQ(s.g().current_x, 100 + 511 * 8);
  EXPECT_FALSE(s.t.run.fatal_error);
  EXPECT_EQ(s.t.err_text(), "");

  // One more ends the run before anything is drawn: nothing more of the plot is read.
  LabelScreen over("PD;PA100,100;");
  over.at(100, 50);
  over.label(std::string(511, 'A') + "A");
  EXPECT_TRUE(over.t.run.fatal_error);
  EXPECT_EQ(over.t.err_text(), "?(label) - string length violation: in excess of 511 char's\n");
  EXPECT_TRUE(over.lit().empty());
  EXPECT_EQ(over.g().current_x, 100);
  EXPECT_EQ(rest_of(over.t.run.input), "");
}

TEST(LabelRenderer, FormatsLikePrintf) {
  LabelScreen s;
  s.at(100, 50);
  gfx_label(s.t.run, "%c", 'L');
  EXPECT_EQ(s.lit(), capital_l(100, 50));
  EXPECT_EQ(s.g().current_x, 108);
}

// Labels are drawn solid whatever the line type on an HP-GL/2 device; the plotter dashes
// them.
TEST(LabelRenderer, Hpgl2LabelsAreSolidWhateverTheLineType) {
  auto label = [](const std::string& line_type, bool hpgl2) {
    TestRun t("IN;SP1;SI1,1.5;PA1000,1000;" + line_type + "LBHELLO\x03");
    t.run.hpgl2 = hpgl2;
    t.go();
    EXPECT_GT(t.lit_pixels(), 0);
    return t.pc.surface().pixels();
  };
  EXPECT_EQ(label("LT2,4;", true), label("", true));
  EXPECT_NE(label("LT2,4;", false), label("", false));
}

}  // namespace
}  // namespace penscope::testing
