// One plot previewed into page files, with the clock faked: pauses, read errors, the hint.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/live_views.h"
#include "support/test_support.h"

namespace penscope {
namespace {

using testing::exists;

struct Preview {
  explicit Preview(const std::string& plot) {
    options.plotter_input = PlotInput::from_string(plot.data(), plot.size());
    options.file_name = "p.hpgl";
    settings.output = folder.at("out.png");
    settings.console = {out.file(), err.file()};
  }
  int run() { return preview_plot(options, settings, clock); }

  testing::TemporaryFolder folder;
  ViewerOptions options;
  PreviewSettings settings;
  testing::FakeClock clock;
  testing::CapturedStream out, err;
};

TEST(PreviewPlot, PagesWaitOnlyWhenPausesAreOn) {
  const std::string plot = "SP1;PD;PA1000,1000;PG;PU;PA500,500;PD;PA2000,500;NR3;";
  Preview files_only(plot);
  EXPECT_EQ(files_only.run(), 0);
  EXPECT_EQ(files_only.clock.polls, 0);
  EXPECT_TRUE(exists(files_only.folder.at("out-1.png")));
  EXPECT_TRUE(exists(files_only.folder.at("out-2.png")));
  EXPECT_EQ(files_only.out.text() + files_only.err.text(), "");

  // Kept for a screen someone watches: PG waits 6 seconds, NR3 3.
  Preview watched(plot);
  watched.settings.pauses_enabled = true;
  EXPECT_EQ(watched.run(), 0);
  EXPECT_EQ(watched.clock.time - 1000, 9);
}

TEST(PreviewPlot, AnUnopenedPlotEndsBeforeAnythingIsShown) {
  Preview p("");
  p.options.plotter_input.reset();
  EXPECT_EQ(p.run(), 1);
  EXPECT_EQ(p.out.text(), "Error opening source file\n");
  EXPECT_FALSE(exists(p.folder.at("out.png")));
}

TEST(PreviewPlot, AReadErrorIsSaidAndLeavesNoPageUnlessThePlotDrew) {
  // A write-only stream fails at its first read, before anything is drawn.
  Preview p("");
  std::FILE* write_only = std::fopen("/dev/null", "wb");
  ASSERT_NE(write_only, nullptr);
  p.options.plotter_input = std::make_unique<PlotInput>(write_only);
  EXPECT_EQ(p.run(), 1);
  EXPECT_EQ(p.err.text(), "penscope: cannot read p.hpgl: Bad file descriptor\n");
  EXPECT_FALSE(exists(p.folder.at("out.png")));
}

TEST(PreviewPlot, ABlankOrClippedResultOfADrawingPlotSaysWhatToTry) {
  const std::string nothing =
      "penscope: p.hpgl: nothing of the plot fell inside the paper's drawing area; try a larger paper "
      "(-A to -E, -A4 to -A0), -dp (origin in the middle of the paper) or --fit (each page's whole drawing, "
      "whatever the paper)\n";
  const auto partly = [](const std::string& share) {
    return "penscope: p.hpgl: " + share +
           " of the drawing fell outside the paper's drawing area and is not shown; --fit shows it whole\n";
  };
  const struct {
    const char* plot;
    std::string hint;
  } cases[] = {
      {"SP1;PU20000,20000;PD30000,30000;", nothing},  // wholly off the paper
      {"SP1;PU0,0;PD100,100;PG;", nothing},           // outside the clip after IN, then PG
      {"SP1;PU1000,1000;PD9000,7000;", ""},           // inside
      {"SP1;PU1000,7000;PD9000,7000,9000,7479;", ""},  // up to P2's edge, not beyond
      // Page 1 loses 626 pixels' length (10000 plotter units up), page 2 shows 63.
      {"SP1;PU20000,20000;PD30000,30000;PG;PU1000,1000;PD2000,2000;", partly("about 91 %")},
      {"SP1;PU1000,1000;PD2000,2000;PU;PA1000000,0;PD1000000,1000000;", partly("more than 99 %")},
      {"SP1;PU1000,7000;PD9000,7000,9000,7490;", ""},  // a share too small to count (0.2 %)
      {"SP1;PU;PA20000,20000;PA100,100;", ""},        // moves with the pen up draw nothing
      {"SP0;PD20000,20000;", ""},                     // pen 0 draws nothing
      {"", ""},
  };
  for (const auto& c : cases) {
    Preview p(c.plot);
    EXPECT_EQ(p.run(), 0) << c.plot;
    EXPECT_EQ(p.err.text(), c.hint) << c.plot;
    EXPECT_EQ(p.out.text(), "") << c.plot;
  }
}

}  // namespace
}  // namespace penscope
