// SI, SR, SL, DI, DR, DV and apply_char_size, on A size (P1 250,279, P2 10250,7479 after
// IN, so P2 - P1 is 10000 by 7200 plotter units) with the paper's char_size_factor 1.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "labels/labels.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

constexpr double kDegrees = 0.017453286279273523;  // the kernel's degrees to radians

struct Size {
  double char_width, char_height;  // default units
  double glyph_scale, width_factor;
};

void expect_size(const TestRun& t, const Size& s) {
  const PlotterState& ps = t.run.plotter;
  const TextState& text = t.run.kernel.state().text;
  EXPECT_NEAR(ps.char_width, s.char_width, 1e-12);
  EXPECT_NEAR(ps.char_height, s.char_height, 1e-12);
  EXPECT_NEAR(text.glyph_scale, s.glyph_scale, 1e-12);
  EXPECT_NEAR(text.width_factor, s.width_factor, 1e-12);
}

TEST(CharSize, SiAndSr) {
  struct Case {
    const char* plot;
    Size size;
  } cases[] = {
      // 2 by 3 default units; the height becomes 3 x 0.725 after the ratio 2 / 3 is taken.
      {"SI0.2,0.3;", {2, 2.175, 0.271875, 2.0 / 3 * 1.6666}},
      {"SI0.2,0.3;SI;", {1.9, 1.9575, 0.2446875, 1.9 / 2.7 * 1.6666}},  // 0.19 by 0.27 cm
      // 1 % of 10000 and 2 % of 5000 plotter units are both 0.254 cm; no 0.725 for SR.
      {"IP0,0,10000,5000;SR1,2;", {2.54, 2.54, 0.3175, 1.6666}},
      // 0.75 % of 10000 and 1.5 % of 7200.
      {"SR;", {1.905, 2.7432, 2.7432 * 0.125, 1.905 / 2.7432 * 1.6666}},
      // P2 left of and below P1: both signs turn, the text runs mirrored.
      {"IP10000,5000,0,0;SI0.2,0.3;", {-2, -2.175, -0.271875, -2.0 / 3 * 1.6666}},
      // Values are clamped to -128..127.9999.
      {"SI200,-300;", {1279.999, -928, -116, 1279.999 / 1280 * 1.6666}},
      // A height of 0 has no ratio: the kernel's default width and height stand in.
      {"SI0.2,0;", {2, 0, 0.5, 0.99996}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plot);
    TestRun t(c.plot);
    t.go();
    expect_size(t, c.size);
    EXPECT_EQ(t.out_text(), "");
  }
}

TEST(CharSize, AMissingHeightKeepsTheSizeButStoresTheDefaults) {
  struct Case {
    const char* plot;
    const char* message;
    Size size;
  } cases[] = {
      // SI 0.5 alone: the size stays, and the next IP brings in 0.19 by 0.27 cm.
      {"SI0.5,0.5;SI0.5;", "SI: missing height parameter\n", {5, 3.625, 0.453125, 1.6666}},
      {"SI0.5,0.5;SI0.5;IP;", "SI: missing height parameter\n", {1.9, 1.9575, 0.2446875, 1.9 / 2.7 * 1.6666}},
      {"SR2,2;SR1;", "SR: missing height parameter\n", {5.08, 3.6576, 0.4572, 5.08 / 3.6576 * 1.6666}},
      {"SR2,2;SR1;IP;", "SR: missing height parameter\n", {1.905, 2.7432, 0.3429, 1.905 / 2.7432 * 1.6666}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plot);
    TestRun t(c.plot);
    t.go();
    EXPECT_EQ(t.out_text(), c.message);
    expect_size(t, c.size);
  }
}

TEST(CharSize, RelativeSizesFollowP1AndP2) {
  // SR follows IP, IR and PS; SI does not.
  struct Case {
    const char* plot;
    double char_width, char_height;
  } cases[] = {
      {"SR1,2;IP0,0,5000,5000;", 1.27, 2.54},
      {"SR1,2;IR0,0,50,50;", 1.3081, 1.9431},    // half the 10300 by 7650 hard-clip extents
      {"SR1,2;PS5000,4000;", 1.27, 2.032},
      {"SI0.2,0.3;IP0,0,5000,5000;", 2, 2.175},
      {"IP0,0,5000,5000;SR1,2;DF;", 1.9, 1.9575},  // DF brings SI sizes back (plotter type 0)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plot);
    TestRun t(c.plot);
    t.go();
    EXPECT_NEAR(t.run.plotter.char_width, c.char_width, 1e-12);
    EXPECT_NEAR(t.run.plotter.char_height, c.char_height, 1e-12);
  }
  // Plotter types 2 and 3 start with relative sizes: 0.75 % and 1.5 % of P2 - P1.
  TestRun relative("");
  relative.go(5, 0, 2);
  EXPECT_NEAR(relative.run.plotter.char_width, 1.905, 1e-12);
  EXPECT_NEAR(relative.run.plotter.char_height, 2.7432, 1e-12);
}

TEST(CharSize, SlantAndItsWideningAfterSi) {
  TestRun t("SL1;");
  t.go();
  EXPECT_NEAR(t.run.plotter.slant_angle, 45, 1e-6);
  EXPECT_NEAR(t.run.kernel.state().text.slant_tan, 1, 1e-6);
  // After SI the stored height holds 0.725, so SL takes a wider ratio than SI did.
  EXPECT_NEAR(t.run.kernel.state().text.width_factor, 1.9 / 1.9575 * 1.6666, 1e-12);

  TestRun back("SL1;SL;SR;");
  back.go();
  EXPECT_EQ(back.run.plotter.slant_angle, 0);
  EXPECT_EQ(back.run.kernel.state().text.slant_tan, 0);
  TestRun clamped("SL1000;");
  clamped.go();
  EXPECT_NEAR(clamped.run.plotter.slant_angle, std::atan(127.9999) * 57.2957795, 1e-9);
}

TEST(CharSize, DirectionAbsoluteAndRelative) {
  struct Case {
    const char* plot;
    double dir_angle;  // degrees
  } cases[] = {
      {"DI0,1;", 90},
      {"DI-1,0;", 180},
      {"DI0,1;DI1;", 90},   // run without rise: ignored
      {"DI0,1;DI;", 0},
      {"IP0,0,10000,5000;DR1,1;", 26.565051},  // atan2(50, 100)
      {"DR0,1;DR200,1;", 90},                  // out of range: ignored
      {"DR0,1;DR1,-129;", 90},
      {"IP10000,5000,0,0;DR1,1;", 26.565051},  // the extents count as positive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plot);
    TestRun t(c.plot);
    t.go();
    EXPECT_NEAR(t.run.plotter.dir_angle, c.dir_angle, 1e-6);
    EXPECT_NEAR(t.run.kernel.state().text.text_direction, c.dir_angle * kDegrees, 1e-6);
  }
}

TEST(CharSize, VerticalRuns) {
  struct Case {
    const char* plot;
    int16_t dv_mode;
    double dv_angle, rotation, direction;  // degrees
    const char* out;
  } cases[] = {
      {"DV1;", 1, -90, 90, -90, ""},
      {"DV2;", 2, 180, 180, 180, ""},
      {"DV3;", 3, 90, -90, 90, ""},
      {"DI0,1;DV1;", 1, -90, 90, 0, ""},
      {"DV1;DV4;", 1, -90, 90, -90, ""},
      {"DV1;DV-1;", 1, -90, 90, -90, ""},
      {"DV2;DV;", 0, 0, 0, 0, ""},
      {"DV1,1;", 1, -90, 90, -90, "DV: linefeed parameter not implimented\n"},
      {"DV3;DI0,1;", 3, 90, -90, 180, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plot);
    TestRun t(c.plot);
    t.go();
    const TextState& text = t.run.kernel.state().text;
    EXPECT_EQ(t.run.plotter.dv_mode, c.dv_mode);
    EXPECT_EQ(t.run.plotter.dv_angle, c.dv_angle);
    EXPECT_NEAR(text.char_rotation, c.rotation * kDegrees, 1e-6);
    EXPECT_NEAR(text.text_direction, c.direction * kDegrees, 1e-6);
    EXPECT_EQ(t.out_text(), c.out);
  }
}

TEST(CharSize, VerticalTextRunsDownACellAtATime) {
  // DV 1: each character one cell height (12 font units) below the last, glyphs upright.
  TestRun t("DV1;PA5000,4000;LBAB\x03");
  t.go();
  const TextState& text = t.run.kernel.state().text;
  EXPECT_NEAR(text.char_advance, 12 * 0.2446875, 1e-5);
  EXPECT_NEAR(text.glyph_cos, 1, 1e-12);
  EXPECT_NEAR(text.glyph_sin, 0, 1e-12);
}

// An HP-GL/2 device sizes SR as SI: the same size on the paper draws the same characters,
// SI's heights being the capitals' heights.
TEST(CharSize, Hpgl2SizesSrAsSi) {
  const struct {
    const char* size;
    bool hpgl2;
    Size expected;
  } cases[] = {
      {"SI0.254,0.254;", true, {2.54, 2.54 * 0.725, 2.54 * 0.725 * 0.125, 1.6666}},
      {"SR1,2;", true, {2.54, 2.54 * 0.725, 2.54 * 0.725 * 0.125, 1.6666}},
      {"SR1,2;", false, {2.54, 2.54, 0.3175, 1.6666}},  // the plotter's own rule for SR
  };
  for (const auto& c : cases) {
    TestRun t(std::string("IP0,0,10000,5000;") + c.size);
    t.run.hpgl2 = c.hpgl2;
    t.go();
    SCOPED_TRACE(c.size);
    expect_size(t, c.expected);
  }
}

}  // namespace
}  // namespace penscope::testing
