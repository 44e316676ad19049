// One plot previewed into page files, with the clock faked: pauses, read errors, the hint.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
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
  const std::string plot = "SP1;PD;PA1000,1000;PG;PU;PA0,0;PD;PA2000,500;NR3;";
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

TEST(PreviewPlot, ABlankResultOfADrawingPlotSaysWhatToTry) {
  const std::string hint =
      "penscope: p.hpgl: nothing of the plot fell inside the paper's drawing area; try a larger paper "
      "(-A to -E, -A4 to -A0), -dp (origin in the middle of the paper) or --fit (each page's whole drawing, "
      "whatever the paper)\n";
  const struct {
    const char* plot;
    bool hinted;
  } cases[] = {
      {"SP1;PU20000,20000;PD30000,30000;", true},        // wholly off the paper
      {"SP1;PU0,0;PD100,100;PG;", true},                 // outside the clip after IN, then PG
      {"SP1;PU1000,1000;PD9000,7000;", false},           // inside
      {"SP1;PU20000,20000;PD30000,30000;PG;PU1000,1000;PD2000,2000;", false},  // one page shows it
      {"SP1;PU;PA20000,20000;PA100,100;", false},        // moves with the pen up draw nothing
      {"SP0;PD20000,20000;", false},                     // pen 0 draws nothing
      {"", false},
  };
  for (const auto& c : cases) {
    Preview p(c.plot);
    EXPECT_EQ(p.run(), 0) << c.plot;
    EXPECT_EQ(p.err.text(), c.hinted ? hint : "") << c.plot;
    EXPECT_EQ(p.out.text(), "") << c.plot;
  }
}

}  // namespace
}  // namespace penscope
