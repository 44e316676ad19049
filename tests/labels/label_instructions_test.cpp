// LB, CP, DT, LO, TD, ES and the symbol marker, on A size and the VGA 640 x 480 mode.
//
// After IN the plot area is 207.0588 x 160 normalised units over the 10300 x 7650 plotter
// units of the hard-clip limits, one default unit is 1.6 normalised units, and the default
// SI size 0.19 x 0.27 cm gives char_width 1.9 and char_height 2.7 x 0.725 = 1.9575 default
// units: glyph_scale 0.2446875, width_factor 1.9 / 2.7 x 1.6666, so one character advance is
// 8 x glyph_scale x width_factor and one line 15 x glyph_scale normalised units.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interp/interp.h"
#include "labels/labels.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

constexpr double kNdcPerPluX = 207.05882352941177 / 10300;
constexpr double kNdcPerPluY = 160.0 / 7650;
constexpr double kDefaultUnit = 1.6;
constexpr double kGlyphScale = 1.9575 * 0.125;
constexpr double kAdvance = 8 * kGlyphScale * (1.9 / 2.7 * 1.6666);
constexpr double kLinePitch = 15 * kGlyphScale;
constexpr double kCharWidth = 1.9, kCharHeight = 1.9575;

struct Ndc {
  double x, y;
};
Ndc current(const TestRun& t) { return {t.run.kernel.state().current_x, t.run.kernel.state().current_y}; }
Ndc of_plu(double x, double y) { return {x * kNdcPerPluX, y * kNdcPerPluY}; }

#define EXPECT_AT(point, ex, ey)          \
  do {                                    \
    const Ndc p_ = (point);               \
    EXPECT_NEAR(p_.x, (ex), 1e-6) << "x"; \
    EXPECT_NEAR(p_.y, (ey), 1e-6) << "y"; \
  } while (0)

TEST(LabelInstructions, LbReadsRawBytesUpToTheTerminator) {
  struct Case {
    std::string after;  // the bytes after LB
    std::string left;   // what the read loop gets next
  } cases[] = {
      {"PA10,10;\x03PA", "PA"},       // the text is never read as instructions
      {" ;,ABC\x03" "PA", "PA"},       // no separator is skipped
      {"A\nB\x03PA", "PA"},            // a line feed does not end the text
      {"unended", ""},
  };
  for (const Case& c : cases) {
    TestRun t(c.after);
    ASSERT_TRUE(t.start());
    dispatch(t.run, 'L', 'B');
    EXPECT_EQ(rest_of(t.run.input), c.left) << c.after;
    EXPECT_EQ(page_marked(t.run, 0), 1) << c.after;
  }
}

TEST(LabelInstructions, DtChoosesTheTerminator) {
  struct Case {
    std::string after_dt;  // the byte after DT, then LB and a label
    int16_t terminator;
    std::string left;
  } cases[] = {
      {"#LBTEXT#PA", '#', "PA"},
      {";LBTEXT;PA", ';', "PA"},
      {"\x05LBTEXT\x03PA", 3, "PA"},  // ENQ cannot be the terminator, and is consumed
      {"\x1bLBTEXT\x03PA", 3, "PA"},  // nor ESC
      {std::string("\0LBTEXT\x03PA", 10), 3, "PA"},
      {"\x80LBTEXT\x03PA", 3, "PA"},
      {"\x7fLBTEXT\x7fPA", 0x7f, "PA"},
      {"\nLBTEXT\nPA", '\n', ""},  // a line feed never ends a label
  };
  for (const Case& c : cases) {
    TestRun t(c.after_dt);
    ASSERT_TRUE(t.start());
    dispatch(t.run, 'D', 'T');
    EXPECT_EQ(t.run.plotter.label_terminator, c.terminator);
    ASSERT_EQ(t.run.input.get(), 'L');
    ASSERT_EQ(t.run.input.get(), 'B');
    dispatch(t.run, 'L', 'B');
    EXPECT_EQ(rest_of(t.run.input), c.left);
  }
}

TEST(LabelInstructions, LbLeavesThePointAfterTheTextLessTheOffset) {
  const Ndc start = of_plu(1000, 1000);
  TestRun t("PA1000,1000;LBABC\x03");
  t.go();
  EXPECT_AT(current(t), start.x + 3 * kAdvance, start.y);
  EXPECT_EQ(t.run.kernel.state().text.text_origin, 1);
  // No line feed: the carriage-return point stays where PA put it.
  EXPECT_NEAR(t.run.plotter.last_position.x, 1000, 1e-9);
  EXPECT_NEAR(t.run.plotter.last_position.y, 1000, 1e-9);
  EXPECT_GT(t.lit_pixels(), 0);
}

TEST(LabelInstructions, LineFeedsStartLinesBelowTheFirstAndMoveLastPosition) {
  const Ndc start = of_plu(1000, 1000);
  TestRun t("PA1000,1000;LBAB\nCD\nEF\x03");
  t.go();
  EXPECT_AT(current(t), start.x + 2 * kAdvance, start.y - 2 * kLinePitch);
  // The start of the third line, without the label-origin offset, in plotter units.
  EXPECT_NEAR(t.run.plotter.last_position.x, 1000, 1e-6);
  EXPECT_NEAR(t.run.plotter.last_position.y, 1000 - 2 * kLinePitch / kNdcPerPluY, 1e-6);

  // A text ending in a line feed leaves the point at the start of the next line.
  TestRun end("PA1000,1000;LBAB\n\x03");
  end.go();
  EXPECT_AT(current(end), start.x, start.y - kLinePitch);
}

TEST(LabelInstructions, LongLinesGoOutInPiecesOnTheSameLine) {
  // 600 characters without a line feed: a piece of 511, then one of 89; nothing ends.
  const Ndc start = of_plu(1000, 1000);
  TestRun t("PA1000,1000;LB" + std::string(600, ' ') + "\x03PA2000,2000;");
  t.go();
  EXPECT_FALSE(t.run.fatal_error);
  EXPECT_EQ(t.err_text(), "");
  EXPECT_NEAR(t.run.plotter.last_position.x, 2000, 1e-9);

  TestRun stop("PA1000,1000;LB" + std::string(600, ' ') + "\x03");
  stop.go();
  EXPECT_NEAR(current(stop).x, start.x + 600 * kAdvance, 1e-6);
}

// Column and row of the first lit pixel, scanning from the top left.
std::pair<int, int> top_left(const TestRun& t) {
  int column = 640, row = 480;
  for (int r = 0; r < 480; ++r)
    for (int c = 0; c < 640; ++c)
      if (t.pixel(c, r)) {
        column = std::min(column, c);
        row = std::min(row, r);
      }
  return {column, row};
}

TEST(LabelInstructions, LabelOriginsOneToNineMoveTheStartByTheOffsetTable) {
  // Big characters (SI 2,2: char_width 20, char_height 14.5 default units) make the offset
  // several pixels: compare each origin with the same origin plus 10, which has none.
  const double column_per_unit = kDefaultUnit * 639 / 220, row_per_unit = kDefaultUnit * 479 / 160;
  const double width_factor[3] = {-0.1, 0, 0.09}, height_factor[3] = {-0.386, 0, 0.303};
  for (int origin = 1; origin <= 9; ++origin) {
    SCOPED_TRACE(origin);
    const std::string plot = "SI2,2;PA5000,4000;LO" + std::to_string(origin) + ";LBHL\x03";
    const std::string bare = "SI2,2;PA5000,4000;LO" + std::to_string(origin + 10) + ";LBHL\x03";
    TestRun with(plot), without(bare);
    with.go();
    without.go();
    const double dx = width_factor[(origin - 1) / 3] * 20 * column_per_unit;
    const double dy = height_factor[(origin - 1) % 3] * 14.5 * row_per_unit;
    const auto [c1, r1] = top_left(with);
    const auto [c0, r0] = top_left(without);
    EXPECT_NEAR(c1 - c0, dx, 1.0);
    EXPECT_NEAR(r0 - r1, dy, 1.0);
    EXPECT_EQ(with.run.kernel.state().text.text_origin, origin);
    EXPECT_EQ(without.run.kernel.state().text.text_origin, origin);
  }
  // LO 5 has no offset: it places the text exactly as LO 15.
  TestRun five("SI2,2;PA5000,4000;LO5;LBHL\x03"), fifteen("SI2,2;PA5000,4000;LO15;LBHL\x03");
  five.go();
  fifteen.go();
  EXPECT_EQ(five.pc.surface().pixels(), fifteen.pc.surface().pixels());
}

TEST(LabelInstructions, LoTakesOnlyItsRanges) {
  struct Case {
    const char* plot;
    int16_t origin;
    const char* out;
  } cases[] = {
      {"LO3.9;", 3, ""},
      {"LO19;", 19, ""},
      {"LO4;LO10;", 4, "LO: value out of range\n"},
      {"LO4;LO0;", 4, "LO: value out of range\n"},
      {"LO4;LO20;", 4, "LO: value out of range\n"},
      {"LO4;LO-3;", 4, "LO: value out of range\n"},
      {"LO4;LO;", 1, ""},
  };
  for (const Case& c : cases) {
    TestRun t(c.plot);
    t.go();
    EXPECT_EQ(t.run.plotter.label_origin, c.origin) << c.plot;
    EXPECT_EQ(t.out_text(), c.out) << c.plot;
    EXPECT_EQ(t.run.kernel.state().text.text_origin, 1) << c.plot;  // LO leaves the kernel alone
  }
}

TEST(LabelInstructions, CpMovesInCharacterCellsFromTheCarriageReturnPoint) {
  const Ndc start = of_plu(1000, 1000);
  const double space = 1.6 * kCharWidth * kDefaultUnit, line = 1.6 * kCharHeight * kDefaultUnit;
  struct Case {
    std::string plot;  // after PA1000,1000;
    double x, y;       // the new carriage-return point, normalised
  } cases[] = {
      {"LBABC\x03" "CP;", start.x, start.y - kLinePitch},  // back to the line's start, one down
      {"LBABC\x03" "CP;CP;", start.x, start.y - 2 * kLinePitch},
      {"LBABC\x03" "CP2,0;", start.x + 2 * space, start.y},  // from the start, not the end
      {"CP0,-1;", start.x, start.y - line},
      {"CP1;", start.x + space, start.y},
      {"ES0.5,1;CP1,1;", start.x + 1.5 * space, start.y + 2 * line},
      {"DI0,1;CP1,0;", start.x, start.y + space},  // along the direction
      {"DV1;CP1,0;", start.x, start.y - line},     // vertical runs step by heights
      {"DV1;CP0,1;", start.x + space, start.y},    // and their lines by widths
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plot);
    TestRun t("PA1000,1000;" + c.plot);
    t.go();
    EXPECT_AT(current(t), c.x, c.y);
    EXPECT_NEAR(t.run.plotter.last_position.x, c.x / kNdcPerPluX, 1e-6);
    EXPECT_NEAR(t.run.plotter.last_position.y, c.y / kNdcPerPluY, 1e-6);
  }
  // CP moves without drawing and leaves the page unmarked; the bare CP is a line feed
  // through the renderer, so in transparent mode its LF glyph shows.
  TestRun plain("SP1;CP;CP2,2;");
  plain.go();
  EXPECT_EQ(plain.lit_pixels(), 0);
  EXPECT_EQ(page_marked(plain.run, 0), 0);
  TestRun shown("SP1;TD1;CP;");
  shown.go();
  EXPECT_GT(shown.lit_pixels(), 0);
}

TEST(LabelInstructions, TdSwitchesTransparentData) {
  struct Case {
    const char* plot;
    int16_t transparent;
    const char* out;
  } cases[] = {
      {"TD1;", 1, ""},
      {"TD1;TD;", 0, ""},
      {"TD1;TD0;", 0, ""},
      {"TD1;TD2;", 1, "TD: value out of range\n"},
      {"TD1;TD0.5;", 1, "TD: value out of range\n"},
  };
  for (const Case& c : cases) {
    TestRun t(c.plot);
    t.go();
    EXPECT_EQ(t.run.kernel.state().text.transparent_data, c.transparent) << c.plot;
    EXPECT_EQ(t.out_text(), c.out) << c.plot;
  }
  // Transparent data draws control codes; without it they take no room.
  TestRun hidden("SP1;PA1000,1000;LBA\rB\x03"), shown("SP1;TD1;PA1000,1000;LBA\rB\x03");
  hidden.go();
  shown.go();
  EXPECT_NEAR(current(hidden).x, of_plu(1000, 0).x + 2 * kAdvance, 1e-6);
  EXPECT_NEAR(current(shown).x, of_plu(1000, 0).x + 3 * kAdvance, 1e-6);
  EXPECT_GT(shown.lit_pixels(), hidden.lit_pixels());
}

TEST(LabelInstructions, EsWidensTheAdvanceAndTheLinePitch) {
  const Ndc start = of_plu(1000, 1000);
  TestRun t("ES0.5,1;PA1000,1000;LBAB\nC\x03");
  t.go();
  EXPECT_EQ(t.run.kernel.state().text.extra_char_space, 0.5);
  EXPECT_EQ(t.run.kernel.state().text.extra_line_space, 1.0);
  EXPECT_AT(current(t), start.x + 1.5 * kAdvance, start.y - 2 * kLinePitch);
}

TEST(LabelInstructions, SymbolMarkerCentresItsCharacterAndKeepsTheLabelOrigin) {
  TestRun t("LO13;SP1;");
  t.go();
  t.run.plotter.symbol_char = '*';
  t.run.kernel.gfx_move(5000, 4000);
  symbol_marker(t.run);
  EXPECT_EQ(t.run.kernel.state().text.text_origin, 3);
  // Centred: the run starts half an advance back, and the point ends half an advance on.
  EXPECT_AT(current(t), of_plu(5000, 4000).x + 0.5 * kAdvance, of_plu(5000, 4000).y);
  EXPECT_GT(t.lit_pixels(), 0);

  TestRun plain("LO7;");
  plain.go();
  symbol_marker(plain.run);
  EXPECT_EQ(plain.run.kernel.state().text.text_origin, 7);
}

// With --hpgl2: DT's mode says whether the terminator is drawn; BL keeps a label that PB
// draws as LB would; LM has nothing to change with one font. Each plot draws what its plain
// label draws.
TEST(LabelInstructions, Hpgl2TerminatorModesAndBufferedLabels) {
  const struct {
    std::string plot, same_as;
  } cases[] = {
      {"DT#,1;LBabc#", "LBabc\x03"},
      {"DT#;LBabc#", "LBabc\x03"},
      {"DT#,0;LBabc#", "LBabc#\x03"},
      {"DT#,0;DT;LBabc\x03" "CO\"not drawn\";", "LBabc\x03"},  // DT alone: ETX, not drawn
      {"DT#,0;DF;LBabc\x03", "LBabc\x03"},
      {"BLabc\x03PU2000,2000;PB;", "PU2000,2000;LBabc\x03"},
      {"DT#,0;BLabc#PB;", "LBabc#\x03"},
      {"LM0;LBabc\x03", "LBabc\x03"},
  };
  auto screen = [](const std::string& plot) {
    TestRun t("IN;SP1;PA1000,1000;" + plot);
    t.run.hpgl2 = true;
    t.go();
    EXPECT_EQ(t.out_text() + t.err_text(), "") << plot;
    return t.pc.surface().pixels();
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> drawn = screen(c.plot);
    EXPECT_EQ(drawn, screen(c.same_as)) << c.plot;
    EXPECT_GT(std::count_if(drawn.begin(), drawn.end(), [](uint8_t p) { return p != 0; }), 0) << c.plot;
  }
}

}  // namespace
}  // namespace penscope::testing
