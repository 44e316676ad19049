// PW, WU and LA with --hpgl2 on the VGA 640 x 480 mode and A paper. A plotter unit is
// 0.0626144 pixel rows (2.99375 x 160 / 7650) and 0.0583893 columns; plotter y 3825 is
// row 239.5 up from the bottom, 3833 row 240.0.
#include <gtest/gtest.h>

#include <string>

#include "commands/commands.h"
#include "coord/pixel_checks.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

TestRun& hpgl2(TestRun& t) {
  t.run.hpgl2 = true;
  return t.go();
}

// The lit rows of one screen column, counted up from the bottom row.
std::vector<int> lit_rows(const TestRun& t, int column) {
  std::vector<int> rows;
  for (int r = 479; r >= 0; --r)
    if (t.pixel(column, r) != 0) rows.push_back(479 - r);
  return rows;
}

TEST(PenWidths, OneMillimetreAcrossTheScreen) {
  // 1 mm is 40 plotter units: a pen of radius 20 x 0.0626144 = 1.252 rows. About row 239.5
  // it covers rows 239 and 240; about row 240.0, rows 239 to 241.
  TestRun half("IN;SP1;PW1;PU2000,3825;PD8000,3825;");
  EXPECT_EQ(lit_rows(hpgl2(half), 300), (std::vector<int>{239, 240}));
  TestRun whole("IN;SP1;PW1;PU2000,3833;PD8000,3833;");
  EXPECT_EQ(lit_rows(hpgl2(whole), 300), (std::vector<int>{239, 240, 241}));
  // 4 mm: radius 80 x 0.0626144 = 5.009 rows about 240.0: rows 235 to 245.
  TestRun four("IN;SP1;PW4;PU2000,3833;PD8000,3833;");
  EXPECT_EQ(lit_rows(hpgl2(four), 300).size(), 11u);
}

TEST(PenWidths, OneMillimetreOnALargeDisplay) {
  // --size=4000x3000: a plotter unit is 2999 / 160 x 160 / 7650 = 0.392026 rows, 1 mm a
  // radius of 7.84 rows about row 1499.5 (y 3825): rows 1492 to 1507.
  TestRun t("IN;SP1;PW1;PU2000,3825;PD8000,3825;");
  t.run.hpgl2 = true;
  ViewerOptions options;
  options.display_width = 4000;
  options.display_height = 3000;
  ASSERT_TRUE(start_up(t.run, options));
  t.interpret();
  std::vector<int> rows;
  for (int r = 2999; r >= 0; --r)
    if (t.pixel(2000, r) != 0) rows.push_back(2999 - r);
  ASSERT_EQ(rows.size(), 16u);
  EXPECT_EQ(rows.front(), 1492);
  EXPECT_EQ(rows.back(), 1507);
}

TEST(PenWidths, ThinPensDrawAsWithoutHpgl2) {
  // The default 0.35 mm is less than a pixel and a half: the picture is the plotter's own.
  const std::string plot = "IN;SP1;PU1000,1000;PD9000,7000,2000,6500;LT2;PD5000,300;PW0;PD300,300;";
  TestRun plain(plot), wide(plot);
  plain.go();
  hpgl2(wide);
  EXPECT_EQ(plain.pc.surface().pixels(), wide.pc.surface().pixels());
}

TEST(PenWidths, PerPenRelativeWidthsAndTheirDefaults) {
  // WU1: per cent of the P1-P2 diagonal (12800 plotter units for A paper): 1% is 128.
  TestRun t("IN;WU1;PW1,2;SP2;");
  hpgl2(t);
  const Kernel& k = t.run.kernel;
  const double rows_per_plu = 2.99375 * 160 / 7650;
  const double diagonal = std::sqrt(10000.0 * 10000 + 7200.0 * 7200);
  EXPECT_NEAR(k.stroke_pen.radius_y * k.state().pixels_per_ndc_y, diagonal * 0.01 / 2 * rows_per_plu, 1e-9);
  TestRun other("IN;WU1;PW1,2;SP3;");  // pen 3 keeps the default 0.1 per cent
  hpgl2(other);
  EXPECT_NEAR(other.run.kernel.stroke_pen.radius_y * 10, t.run.kernel.stroke_pen.radius_y, 1e-12);
  // PW for a pen the plotter has not changes nothing; WU takes every width back.
  TestRun ignored("IN;PW2;PW5,300;WU0;SP1;");
  hpgl2(ignored);
  EXPECT_NEAR(ignored.run.hpgl2_state.pen_width[1], 0.35, 0);
}

TEST(PenWidths, WiderThanTheLargestPaperDrawsAsWideAsItsDiagonalAndSaysSo) {
  // By millimetres or by per cent of P1-P2, a pen past 1457 mm is drawn 1457 mm wide; -db
  // names the PW that asked for it, and only that one.
  TestRun widest("IN;PW1457;SP1;");
  hpgl2(widest);
  const double radius = widest.run.kernel.stroke_pen.radius_y;
  EXPECT_EQ(widest.out_text().find("PW:"), std::string::npos);
  for (const char* plot : {"IN;PW1458;SP1;", "IN;PW32767;SP1;", "IN;WU1;PW32767;SP1;"}) {
    TestRun t(plot);
    hpgl2(t);
    EXPECT_EQ(t.run.kernel.stroke_pen.radius_y, radius) << plot;
    EXPECT_EQ(t.out_text(), "PW: width beyond the largest paper, drawn 1457 mm wide\n") << plot;
  }
}

TEST(PenWidths, LineAttributesAndTheirDefaults) {
  TestRun t("IN;LA1,4,2,5,3,2.5;");
  hpgl2(t);
  const LineAttributes& a = t.run.kernel.stroke_pen.attributes;
  EXPECT_EQ(a.end, LineEnd::round);
  EXPECT_EQ(a.join, LineJoin::bevel);
  EXPECT_EQ(a.mitre_limit, 2.5);
  TestRun out_of_range("IN;LA1,4,1,9,3,0.2;");  // end 9 is none; a limit below 1 is 1
  hpgl2(out_of_range);
  EXPECT_EQ(out_of_range.run.kernel.stroke_pen.attributes.end, LineEnd::round);
  EXPECT_EQ(out_of_range.run.kernel.stroke_pen.attributes.mitre_limit, 1);
  for (const char* reset : {"LA;", "DF;", "IN;"}) {
    TestRun back(std::string("IN;LA1,4,2,5;") + reset);
    hpgl2(back);
    EXPECT_EQ(back.run.kernel.stroke_pen.attributes.end, LineEnd::butt) << reset;
    EXPECT_EQ(back.run.kernel.stroke_pen.attributes.join, LineJoin::mitre) << reset;
  }
}

TEST(PenWidths, RoundEndsOnAWideLine) {
  // 4 mm from x 2000 to 5000 (columns 116.78 and 291.95): butt ends keep the columns
  // between, round ends reach 80 x 0.0583893 = 4.67 further: 112.11 and 296.62.
  TestRun butt("IN;SP1;PW4;PU2000,3833;PD5000,3833;"), round("IN;SP1;PW4;LA1,4;PU2000,3833;PD5000,3833;");
  hpgl2(butt);
  hpgl2(round);
  EXPECT_EQ(lit_runs(butt, 479 - 240), (std::vector<std::pair<int, int>>{{117, 291}}));
  EXPECT_EQ(lit_runs(round, 479 - 240), (std::vector<std::pair<int, int>>{{113, 296}}));
}

}  // namespace
}  // namespace penscope::testing
