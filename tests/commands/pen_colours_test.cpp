// NP, PC and CR with --hpgl2: a pen draws in the palette colour nearest to its own. The
// VGA 16-colour palette: 4 red (170, 0, 0), 8 dark grey (85, 85, 85), 9 light blue
// (85, 85, 255), 12 light red (255, 85, 85), 14 yellow (255, 255, 85), 15 white.
#include <gtest/gtest.h>

#include <string>

#include "commands/commands.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

// The colour of the pixel at plotter (5000, 4000) after the plot has drawn a dot there.
int dot_colour(const std::string& plot) {
  TestRun t("IN;" + plot + "PU5000,4000;PD5000,4000;");
  t.run.hpgl2 = true;
  t.go();
  int16_t column, row;
  t.run.kernel.gfx_world_to_pixel(5000, 4000, column, row);
  return t.pixel(column, row);
}

TEST(PenColours, NearestColourOfThePalette) {
  EXPECT_EQ(dot_colour("PC1,255,0,0;SP1;"), 4);     // red: 85 from dark red, 120 from light red
  EXPECT_EQ(dot_colour("PC1,255,70,70;SP1;"), 12);  // nearer light red
  EXPECT_EQ(dot_colour("PC1,255,255,0;SP1;"), 14);
  EXPECT_EQ(dot_colour("PC1,0,0,0;SP1;"), 8);       // black is the paper: the nearest other
  EXPECT_EQ(dot_colour("PC1,80,80,250;SP1;"), 9);
  EXPECT_EQ(dot_colour("SP1;PC1,255,0,0;"), 4);     // the selected pen changes at once
}

TEST(PenColours, PensWithoutAColourKeepThePlottersOwn) {
  EXPECT_EQ(dot_colour("PC1,255,0,0;SP2;"), 14);       // pen 2 draws in 14, as without PC
  EXPECT_EQ(dot_colour("PC1,255,0,0;PC1;SP1;"), 15);  // PC with the pen alone takes it back
  EXPECT_EQ(dot_colour("PC1,255,0,0;PC;SP1;"), 15);
  EXPECT_EQ(dot_colour("PC1,255,0,0;NP8;SP1;"), 15);
  EXPECT_EQ(dot_colour("PC1,255,0,0;IN;SP1;"), 15);
  EXPECT_EQ(dot_colour(""), 1);  // no pen selected: colour 1, as the plotter starts
  EXPECT_EQ(dot_colour("PC0,255,0,0;"), 1);  // a colour for pen 0, which nobody selected
  // Pens past the plotter's 16 can have colours of their own.
  EXPECT_EQ(dot_colour("NP256;PC200,255,255,0;SP200;"), 14);
}

TEST(PenColours, ColourRange) {
  // Components 0..100 instead of 0..255.
  EXPECT_EQ(dot_colour("CR0,100,0,100,0,100;PC1,100,0,0;SP1;"), 4);
  EXPECT_EQ(dot_colour("CR0,100,0,100,0,100;PC1,100,100,33;SP1;"), 14);
  EXPECT_EQ(dot_colour("CR0,100,0,100,0,100;CR;PC1,100,100,33;SP1;"), 8);  // 0..255 again
  EXPECT_EQ(dot_colour("CR0,0,0,100,0,100;PC1,255,0,0;SP1;"), 4);       // a range of nothing is ignored
}

}  // namespace
}  // namespace penscope::testing
