// PE: numbers and flags decoded byte by byte, what ends the data, the messages. Encodings
// worked out by hand: n is folded to F = 2|n| (+1 when negative) and written least
// significant digit first. Base 64: 10 is 211, -1 is 194, 0 is 191, 100 is 'G' 194, 2000
// is '_' 253, 16383 is '}' '~' 198, -16383 is '~' '~' 198. Base 32: 10 is 's', -1 is 'b', 0
// is '_', 100 is 'G' 'e'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/commands.h"
#include "coord/pixel_checks.h"
#include "support/line_recording.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

struct Line {
  double x1, y1, x2, y2;
};

// Reads the plot of `t` and expects exactly `lines` drawn, with no message.
void expect_lines(TestRun& t, bool hpgl2, const std::string& plot, const std::vector<Line>& lines) {
  t.run.hpgl2 = hpgl2;
  t.start();
  LineRecording rec(t.run.kernel);
  t.interpret();
  EXPECT_EQ(t.out_text(), "") << plot;
  ASSERT_EQ(rec.size(), lines.size()) << plot;
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_TRUE(line_is(rec[i], lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2)) << plot << i;
}

TEST(EncodedPolyline, PointsAndFlags) {
  struct Case {
    std::string plot;  // after the pen was put on (0, 0)
    std::vector<Line> lines;
    int16_t pen_down;
    double last_x = 0;  // of the last PU, which PE leaves alone
  } cases[] = {
      // Relative to the point before by default.
      {"PE\xd3\xc2\xd3\xc2;", {{0, 0, 10, -1}, {10, -1, 20, -2}}, 1},
      {"PEG\xc2\xbf;", {{0, 0, 100, 0}}, 1},
      {"PE}~\xc6~~\xc6;", {{0, 0, 16383, -16383}}, 1},
      // Only the low 16 bits of F count: 16384 comes out as -16384.
      {"PE??\xc7\xbf;", {{0, 0, -16384, 0}}, 1},
      // Base 32 after "7", to the end of this PE only.
      {"PE7sb;", {{0, 0, 10, -1}}, 1},
      {"PE7Ge_;", {{0, 0, 100, 0}}, 1},
      {"PE7sb;PE\xd3\xc2;", {{0, 0, 10, -1}, {10, -1, 20, -2}}, 1},
      // "<" lifts the pen for one point.
      {"PE<\xd3\xc2\xd3\xc2;", {{10, -1, 20, -2}}, 1},
      {"PE\xd3\xc2<;", {{0, 0, 10, -1}}, 0},
      // "=" makes one point absolute; PA or PR do not matter.
      {"PU5,5;PE=\xd3\xc2\xd3\xc2;", {{5, 5, 10, -1}, {10, -1, 20, -2}}, 1, 5},
      {"PR;PE=\xd3\xc2\xd3\xc2;", {{0, 0, 10, -1}, {10, -1, 20, -2}}, 1},
      // ">" k divides by 2 to the k, to the end of this PE.
      {"PE>\xc3\xd3\xc2\xd3\xc2;", {{0, 0, 2.5, -0.25}, {2.5, -0.25, 5, -0.5}}, 1},
      {"PE>\xc2\xd3\xc2;", {{0, 0, 20, -2}}, 1},
      {"PE>\xc3\xd3\xc2;PE\xd3\xc2;", {{0, 0, 2.5, -0.25}, {2.5, -0.25, 12.5, -1.25}}, 1},
      {"PE;", {}, 1},
  };
  for (const auto& c : cases) {
    TestRun t("PU0,0;" + c.plot);
    expect_lines(t, false, c.plot, c.lines);
    EXPECT_EQ(t.run.plotter.pen_down, c.pen_down) << c.plot;
    EXPECT_EQ(page_marked(t.run, 0), c.lines.empty() ? 0 : 1) << c.plot;
    EXPECT_EQ(t.run.plotter.last_position.x, c.last_x) << c.plot;
  }
}

TEST(EncodedPolyline, DrawsOnTheScreen) {
  TestRun t("SP1;PU1000,1000;PE_\xfd\xbf;");
  t.go();
  EXPECT_TRUE(row_run(t, 416, 58, 175, 15));
  EXPECT_EQ(t.lit_pixels(), 118);
}

TEST(EncodedPolyline, SymbolModeMarksEveryPoint) {
  // (3000, 1000) is pixel (175, 416); an asterisk of SI 0.4,0.6 lights its column from 4 rows
  // above to 6 below.
  TestRun t("SI0.4,0.6;SP1;PU1000,1000;SM*;PE_\xfd\xbf;");
  t.go();
  EXPECT_TRUE(span(t, 175, 412, 175, 422, 15));
  TestRun plain("SI0.4,0.6;SP1;PU1000,1000;PE_\xfd\xbf;");
  plain.go();
  EXPECT_EQ(plain.pixel(175, 420), 0);
}

TEST(EncodedPolyline, PenNumberGoesStraightToTheKernel) {
  TestRun t("SP5;PE:\xc1;");
  t.go();
  EXPECT_EQ(t.run.kernel.state().colour, 1);  // SP1 would give 15
  EXPECT_EQ(t.run.plotter.selected_pen, 5);
  EXPECT_EQ(t.run.plotter.selected_colour, t.run.plotter.pen_colour[5]);
}

TEST(EncodedPolyline, WhatEndsTheDataAndWhatIsReported) {
  struct Case {
    std::string data;  // after PE
    std::string left;  // what the read loop sees next
    const char* message;
  } cases[] = {
      {"\xd3\xc2;PA", "PA", ""},
      {"\xd3\xc2\nPA", "PA", ""},  // a line break
      {"\xd3\xc2,PA", "PA", ""},
      {"\xd3\xc2 PA", "PA", ""},
      {"\xd3\xc2" "5PA", "PA", ""},     // a digit other than 7
      {"\xd3\xc2\x80PA", "PA", ""},     // between the two digit ranges of base 64
      {"7sb\xd3PA", "PA", ""},          // base 32 has no digits above 126
      {"\xd3\xc2", "", ""},             // the end of the input
      {"\xd3;PA", "PA", "PE: missing y-value\n"},
      {"?;PA", "PA", "PE: missing x-value\n"},
      {"???\xc0PA", "\xc0PA", "PE: missing x-value\n"},  // at most two non-terminal digits
      {"7????_PA", "_PA", "PE: missing x-value\n"},      // base 32: at most three
      {"\xd3???\xc0PA", "\xc0PA", "PE: missing y-value\n"},
      {">;PA", "PA", "PE: missing fraction-value\n"},
      {":;PA", "PA", ""},
  };
  for (const auto& c : cases) {
    TestRun t(c.data);
    t.start();
    dispatch(t.run, 'P', 'E');
    EXPECT_EQ(rest_of(t.run.input), c.left) << c.data;
    EXPECT_EQ(t.out_text(), c.message) << c.data;
  }
}

TEST(EncodedPolyline, Hpgl2ReadsWiderNumbersAndPassesOverLineBreaks) {
  // With --hpgl2, as HP-GL/2 reads PE: 60000 is F = 120000 = 0 + 19 x 64 + 29 x 4096, so
  // '?' 'R' 220; bytes that carry nothing (spaces, control codes, 128..160, 255) are passed
  // over; a flag counts whatever its eighth bit (188 is '<').
  struct Case {
    std::string plot;
    std::vector<Line> lines;
  } cases[] = {
      {"PE??\xc7\xbf;", {{0, 0, 16384, 0}}},  // no longer cut to 16 bits
      {"PE?R\xdc\xbf;", {{0, 0, 60000, 0}}},
      {"PE\xd3\n\xc2 \xd3\x85\xc2\xff;", {{0, 0, 10, -1}, {10, -1, 20, -2}}},
      {"PE\xbc\xd3\xc2\xd3\xc2;", {{10, -1, 20, -2}}},
  };
  for (const auto& c : cases) {
    TestRun t("PU0,0;" + c.plot);
    expect_lines(t, true, c.plot, c.lines);
  }
  // A last move with the pen up leaves it up.
  TestRun up("PU0,0;PE<\xd3\xc2;");
  up.run.hpgl2 = true;
  up.go();
  EXPECT_EQ(up.run.plotter.pen_down, 0);
  // The pen flag selects a pen as SP does: pen 2 (F = 4, byte 195) in its PC colour, red (4).
  TestRun pen("PC2,255,0,0;PE:\xc3;");
  pen.run.hpgl2 = true;
  pen.go();
  EXPECT_EQ(pen.run.kernel.state().colour, 4);
  EXPECT_EQ(pen.run.hpgl2_state.pen, 2);
}

}  // namespace
}  // namespace penscope::testing
