// Start-up and the read loop, on an emulated PC.
#include <gtest/gtest.h>

#include <string>

#include "coord/coord.h"
#include "interp/interp.h"
#include "platform/page_sink.h"
#include "support/test_support.h"
#include "video/video.h"

namespace penscope {
namespace {

using testing::TestRun;

TEST(StartUp, BuildsThePenColoursFromTheModesColourCount) {
  struct Case {
    int16_t video_mode;
    int16_t max_colour;
    int16_t pens[17];
  } cases[] = {
      {1, 1, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {3, 15, {0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 15, 15}},
      {2, 15, {0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 15, 15}},
  };
  for (const Case& c : cases) {
    TestRun t("");
    ASSERT_TRUE(t.start(5, c.video_mode));
    EXPECT_EQ(t.run.plotter.max_colour, c.max_colour);
    for (int pen = 0; pen <= 16; ++pen)
      EXPECT_EQ(t.run.plotter.pen_colour[pen], c.pens[pen]) << "mode " << c.video_mode << " pen " << pen;
    EXPECT_EQ(t.run.kernel.state().bios_mode, forced_mode_rows[static_cast<size_t>(c.video_mode)]->bios_mode);
  }
}

// A virtual display takes the place of whatever the machine would detect, and its pens
// are the VGA's. A line across A-size paper at y 3000, clipped to P1-P2, lands where the
// display's own size puts it.
TEST(StartUp, AVirtualDisplayTakesThePlaceOfTheAdapter) {
  TestRun t("SP1;PU0,3000;PD10300,3000;", AdapterKind::none);
  ViewerOptions options;
  options.display_width = 300;
  options.display_height = 200;
  ASSERT_TRUE(start_up(t.run, options));
  t.interpret();
  EXPECT_EQ(t.run.plotter.max_colour, 15);
  EXPECT_EQ(t.run.plotter.pen_colour[1], 15);
  EXPECT_EQ(t.pc.surface().width(), 300);
  EXPECT_EQ(t.pc.surface().height(), 200);
  // y: 3000 / 7650 * 160 = 62.745 normalised, * 199 / 160 + 0.5 = 78.54: row 199 - 78.
  // x: P1 and P2 at 250 and 10250 of 10300 across 207.06 units are 5.026 and 206.054,
  // * 299 / 220 + 0.5: columns 7 to 280.
  EXPECT_EQ(t.pixel(7, 121), 15);
  EXPECT_EQ(t.pixel(280, 121), 15);
  EXPECT_EQ(t.lit_pixels(), 274);
}

TEST(StartUp, AFourColourModeGivesPensThreeTwoThenThree) {
  // An EGA on a 200-line colour display opens the 4-colour CGA mode: highest colour 3.
  TestRun t("", AdapterKind::ega_200);
  ASSERT_TRUE(t.start());
  ASSERT_EQ(t.run.plotter.max_colour, 3);
  const int16_t expected[17] = {0, 3, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
  for (int pen = 0; pen <= 16; ++pen) EXPECT_EQ(t.run.plotter.pen_colour[pen], expected[pen]) << pen;
}

TEST(StartUp, DetectionThatFindsNothingEndsTheRun) {
  for (AdapterKind kind : {AdapterKind::none, AdapterKind::hercules}) {
    TestRun t("PD;PA1000,1000;", kind);
    EXPECT_FALSE(t.start());
    EXPECT_EQ(t.out_text(), "Unable to detect supported graphix adapter\n");
    EXPECT_EQ(t.lit_pixels(), 0);
  }
}

TEST(StartUp, SetsTheDetectedModeAndThePlotterState) {
  TestRun t("");
  ASSERT_TRUE(t.start(5, 0, 0, 0));
  EXPECT_TRUE(t.pc.mode_set());
  EXPECT_EQ(t.run.plotter.max_colour, 15);  // the default PC: VGA, 640 x 480, 16 colours
  EXPECT_EQ(t.pc.surface().width(), 640);
  EXPECT_EQ(t.run.kernel.state().text.size_mode, 1);
  EXPECT_EQ(t.run.plotter.label_terminator, 3);
  EXPECT_EQ(t.run.plotter.pen_down, 0);
  EXPECT_EQ(t.run.debug_output, 0);
}

// The chosen paper row decides where the plot lands: its hard-clip limits fill the screen
// and IN puts P1 and P2 at its defaults. A line from the row's P1 to its P2 lands on the
// pixels worked out for that paper.
TEST(StartUp, ThePaperRowDecidesWhereALineLands) {
  const struct {
    int16_t paper, plotter_type;
    const char* line;  // from the row's P1 to its P2
    int p1_column, p1_row, p2_column, p2_row;
  } cases[] = {
      {5, 0, "PU250,279;PD10250,7479;", 15, 462, 598, 11},
      {0, 0, "PU603,521;PD10603,7721;", 35, 448, 614, 13},
      {5, 1, "PU-3908,-3118;PD3908,3118;", 40, 440, 561, 39},  // -dp: the centred table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "paper " << c.paper << " type " << c.plotter_type);
    TestRun t(c.line);
    t.go(c.paper, 3, c.plotter_type);
    EXPECT_NE(t.pixel(c.p1_column, c.p1_row), 0);
    EXPECT_NE(t.pixel(c.p2_column, c.p2_row), 0);
  }
}

TEST(ReadLoop, AnEmptyPlotLeavesABlankScreen) {
  TestRun t("");
  t.go();
  EXPECT_TRUE(t.pc.mode_set());
  EXPECT_EQ(t.lit_pixels(), 0);
  EXPECT_EQ(t.out_text() + t.err_text(), "");
  EXPECT_EQ(t.run.input.close(), 0);
}

TEST(ReadLoop, MnemonicsAreCaseInsensitive) {
  TestRun reference("SP1;PD;PA1000,1000,3000,500;");
  reference.go();
  ASSERT_GT(reference.lit_pixels(), 0);
  for (const char* plot : {"sp1;pd;pa1000,1000,3000,500;", "Sp1;pD;Pa1000,1000,3000,500;"}) {
    TestRun t(plot);
    t.go();
    EXPECT_EQ(t.pc.surface().pixels(), reference.pc.surface().pixels()) << plot;
  }
}

TEST(ReadLoop, AnInvalidPairGivesBackItsSecondCharacter) {
  // PZ is reported; Z P is dropped as Z and P pushed back; PA0,0; runs.
  TestRun t("PZPA0,0;");
  t.go();
  EXPECT_EQ(t.err_text(), "PZ -- invalid HPGL command\n");
  EXPECT_EQ(t.run.plotter.last_position.x, 0);
  EXPECT_EQ(t.run.plotter.last_position.y, 0);
}

TEST(ReadLoop, MessagesGoWhereTheyBelong) {
  struct Case {
    std::string plot;
    std::string out, err;
  } cases[] = {
      {"P", "", "P\xff -- invalid HPGL command\n"},
      {"PA0,0,1E3", "get_xy():  missing y-value\n", "E3 -- invalid HPGL command\n"},
      {"SV1,2;PA0,0;", "SV instruction not implimented\n", ""},
      {"MG this is a message;PA0,0;", "", ""},
      {"\x1bX\x1b.@;:PA0,0;", "Unknown escape sequence encountered\n", ""},
      {"IN;PA0,0,5,,,0;", "? Null argument in get_val ()\nget_xy():  missing y-value\n", ""},
  };
  for (const Case& c : cases) {
    TestRun t(c.plot);
    t.go();
    EXPECT_EQ(t.out_text(), c.out) << c.plot;
    EXPECT_EQ(t.err_text(), c.err) << c.plot;

    TestRun quiet(c.plot);
    quiet.go(5, 0, 0, 0);
    EXPECT_EQ(quiet.out_text() + quiet.err_text(), "") << c.plot;
  }
}

TEST(ReadLoop, InstructionsAfterSkippedOnesStillRun) {
  for (const char* plot : {"SV1,2;PA0,0;", "MG this is a message;PA0,0;", "\x1b.@;:PA0,0;",
                           "\x1b.BPA0,0;", "LBPA5,5;\x03PA0,0;", "CI100;PA0,0;", "OA;PA0,0;"}) {
    TestRun t(plot);
    t.go();
    EXPECT_EQ(t.run.plotter.last_position.x, 0) << plot;
    EXPECT_EQ(t.run.plotter.last_position.y, 0) << plot;
  }
}

TEST(ReadLoop, EsPassesBothValuesOn) {
  struct Case {
    std::string plot;
    double chars, lines;
  } cases[] = {
      {"ES0.5,1;", 0.5, 1},
      {"ES.25;", 0.25, 0},
      {"ES;", 0, 0},
      {"ES-1 2", -1, 2},
  };
  for (const Case& c : cases) {
    TestRun t(c.plot);
    t.go();
    EXPECT_EQ(t.run.plotter.extra_space.x, c.chars) << c.plot;
    EXPECT_EQ(t.run.plotter.extra_space.y, c.lines) << c.plot;
  }
}

TEST(ReadLoop, PuLiftsTheKernelsPen) {
  TestRun t("PD;PA1000,1000;PU;");
  t.go();
  EXPECT_EQ(t.run.plotter.pen_down, 0);
  EXPECT_EQ(t.run.kernel.state().kernel_pen_down, 0);
}

// A sink that counts the times it is offered the screen while a plot is drawn.
class Looks final : public PageSink {
 public:
  bool page_finished(const Surface&, uint8_t) override { return true; }
  bool plot_finished(const Surface&, uint8_t) override { return true; }
  bool drawing(const Surface&, uint8_t) override {
    ++offered;
    return true;
  }
  int offered = 0;
};

// The screen is offered every few thousand instructions, and after much drawing too: a
// short plot of fills hatched line by line, slow to draw, still shows how it goes, and so
// does one fill hatched with wide dashes, within its one instruction.
TEST(ReadLoop, OffersTheScreenAfterManyInstructionsOrMuchDrawing) {
  std::string few_fills = "IN;SP1;FT3,1,45;";
  for (int i = 0; i < 40; ++i) few_fills += "PA0,0;RA10000,7000;";
  std::string many_moves = "IN;";
  for (int i = 0; i < 5000; ++i) many_moves += "PU;";
  const struct {
    const char* name;
    std::string plot;
  } cases[] = {{"few fills", few_fills}, {"many moves", many_moves}};
  for (const auto& c : cases) {
    for (const bool hpgl2 : {false, true}) {
      TestRun t(c.plot);
      Looks looks;
      t.run.hpgl2 = hpgl2;
      t.run.pages = &looks;
      t.go();
      EXPECT_GT(looks.offered, 0) << c.name << (hpgl2 ? " with --hpgl2" : "");
    }
  }
  {
    // Offered while one instruction is drawn, not only once it is done.
    class LooksWithin final : public PageSink {
     public:
      explicit LooksWithin(const Kernel& kernel) : kernel_(kernel) {}
      bool page_finished(const Surface&, uint8_t) override { return true; }
      bool plot_finished(const Surface&, uint8_t) override { return true; }
      bool drawing(const Surface&, uint8_t) override {
        if (first_drawn == 0) first_drawn = kernel_.drawing_done();
        return true;
      }
      uint64_t first_drawn = 0;

     private:
      const Kernel& kernel_;
    };
    // A fill hatched with wide dashes; a wedge whose round caps each cover a large screen.
    for (const char* plot : {"IN;SP1;PW1;LT4,1;FT4,10,45;PA0,0;RA10000,7000;",
                             "IN;SP1;PW32767;LA1,4,2,4;PA5000,4000;FT4,5,45;WG3000,0,350,0.01;"}) {
      TestRun t(plot);
      LooksWithin looks(t.run.kernel);
      t.run.hpgl2 = true;
      t.run.pages = &looks;
      ViewerOptions options;
      options.display_width = 4000;
      options.display_height = 3000;
      ASSERT_TRUE(start_up(t.run, options));
      // As --fit frames a drawing far larger than the paper: the pen's caps lie within the
      // screen, so no cap covers it whole and none is passed over.
      DeviceTransform far{t.run.kernel.state().device};
      far.pixels_per_ndc_x /= 40;
      far.pixels_per_ndc_y /= 40;
      far.pixel_x_at_zero = far.pixel_y_at_zero = 1500;
      set_device(t.run, far, ClipLimits::window_only);
      t.interpret();
      EXPECT_GT(looks.first_drawn, 0u) << plot;
      EXPECT_LT(looks.first_drawn, t.run.kernel.drawing_done()) << plot;
    }
  }
  // A little drawing among few instructions is not enough.
  TestRun t("IN;SP1;PA0,0;PD5000,5000;");
  Looks looks;
  t.run.pages = &looks;
  t.go();
  EXPECT_EQ(looks.offered, 0);
}

}  // namespace
}  // namespace penscope
