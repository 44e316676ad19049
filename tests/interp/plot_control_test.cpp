// Pages and pauses, timed with the fake clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp/interp.h"
#include "platform/page_sink.h"
#include "support/test_support.h"

namespace penscope {
namespace {

using testing::rest_of;
using testing::TestRun;
using namespace std::string_literals;

TEST(PlotPause, WaitsWholeSecondsOnTheClock) {
  struct Case {
    std::string input;
    int16_t seconds;
    long step;     // seconds the clock advances per yield
    long waited;   // seconds of clock time that passed
    std::string left;
  } cases[] = {
      {"", 6, 1, 6, ""},
      {"", 1, 1, 1, ""},
      {"", 0, 1, 0, ""},
      {"5;", -1, 1, 5, ";"},
      {"2.9;", -1, 1, 2, ";"},     // truncated toward zero
      {"-2.9;", -1, 1, 0, ";"},
      {"0;", -1, 1, 0, ";"},
      {"-3;", -1, 1, 0, ";"},
      {"3;", -1, 2, 4, ";"},       // a coarse clock: the first reading not below 3
      {";PA", -1, 1, 0, "PA"},    // no parameter: no pause
      {"PA", -1, 1, 0, "PA"},
      {"1e9", -1, 1, 1, "e9"},
  };
  for (const Case& c : cases) {
    TestRun t(c.input);
    t.run.pauses_enabled = true;
    t.clock.step = c.step;
    const std::time_t start = t.clock.time;
    plot_pause(t.run, c.seconds);
    EXPECT_EQ(t.clock.time - start, c.waited) << c.input << " " << c.seconds;
    EXPECT_EQ(rest_of(t.run.input), c.left) << c.input;
  }
}

TEST(PlotPause, ReturnsAtOnceWithoutTouchingTheClock) {
  TestRun no_parameter(";");
  no_parameter.run.pauses_enabled = true;
  plot_pause(no_parameter.run, -1);
  EXPECT_EQ(no_parameter.clock.polls, 0);

  // --no-pause: the parameter is still read.
  TestRun skipped("5;PA");
  skipped.run.pauses_enabled = false;
  plot_pause(skipped.run, -1);
  plot_pause(skipped.run, 6);
  EXPECT_EQ(skipped.clock.polls, 0);
  EXPECT_EQ(rest_of(skipped.run.input), ";PA");
}

TEST(PlotPause, YieldsBetweenPolls) {
  TestRun t("");
  t.run.pauses_enabled = true;
  plot_pause(t.run, 2);
  EXPECT_EQ(t.clock.yields, 2);
  EXPECT_EQ(t.clock.polls, 4);  // the start, then one reading per yield and the last
}

TEST(PageMark, IsSetByDrawingAndAskedWithZero) {
  TestRun t("");
  EXPECT_EQ(page_marked(t.run, 0), 0);
  EXPECT_EQ(page_marked(t.run, -1), 0);
  EXPECT_EQ(page_marked(t.run, 1), 1);
  EXPECT_EQ(page_marked(t.run, 0), 1);
  EXPECT_EQ(page_marked(t.run, 5), 1);
  clear_page_mark(t.run);
  EXPECT_EQ(page_marked(t.run, 0), 0);
}

// A run with pauses on, so that the fake clock shows every wait.
struct PausingRun : TestRun {
  explicit PausingRun(const std::string& plot) : TestRun(plot) { run.pauses_enabled = true; }
  long waited() const { return clock.time - 1000; }
};

TEST(BeginPlot, WaitsAndClearsOnlyAfterADrawing) {
  PausingRun blank("BP;");
  blank.go();
  EXPECT_EQ(blank.waited(), 0);
  EXPECT_EQ(blank.clock.polls, 0);

  PausingRun drawn("SP1;PD;PA1000,1000;BP;");
  drawn.go();
  EXPECT_EQ(drawn.waited(), 6);
  EXPECT_EQ(drawn.lit_pixels(), 0);
  EXPECT_EQ(drawn.run.page_mark, 0);
}

TEST(BeginPlot, InitialisesThePlotterAsInDoes) {
  TestRun t("IP1000,1000,2000,2000;SC0,10,0,10;PD;BP;");
  t.go();
  EXPECT_EQ(t.run.plotter.p1.x, 250);
  EXPECT_EQ(t.run.plotter.p1.y, 279);
  EXPECT_EQ(t.run.plotter.p2.x, 10250);
  EXPECT_EQ(t.run.plotter.scaling_on, 0);
  EXPECT_EQ(t.run.plotter.pen_down, 0);
}

TEST(BeginPlot, ReadsKindValuePairs) {
  struct Case {
    std::string plot;
    std::string out;
  } cases[] = {
      {"BP1,\"SP1;PD;PA1000,1000;\",2,1;", ""},
      {"BP1\"SP1;PD;PA1000,1000;\"2,1,3,0,4,1;", ""},
      {"BP 1 \"PD;PA9,9\" 2 1;", ""},
      {"BP5,1;", "BP: invalid kind parameter\n"},
      {"BP0;", "BP: invalid kind parameter\n"},
      {"BP2;", "BP: missing argument to number of copies\n"},
      {"BP3;", "BP: missing file disposition code\n"},
      {"BP4;", "BP: incomplete 'unfinished plot' rendering code\n"},
      {"BP2.9,1;", ""},  // kind 2 after truncation
      {"BP1,\"unended", ""},
      {"BP1,a\0SP1;PD;PA1000,1000;\";"s, ""},  // a NUL ends the first skip, not the second
  };
  for (const Case& c : cases) {
    TestRun t(c.plot);
    t.go();
    EXPECT_EQ(t.out_text(), c.out) << c.plot;
    EXPECT_EQ(t.err_text(), "") << c.plot;
    EXPECT_EQ(t.lit_pixels(), 0) << c.plot;  // a title is never read as instructions
  }
}

TEST(BeginPlot, ANulEndsTheSecondSkip) {
  TestRun t("BP1,\"title\0SP1;PD;PA1000,1000;"s);
  t.go();
  EXPECT_EQ(t.run.plotter.last_position.x, 1000);
  EXPECT_GT(t.lit_pixels(), 0);
}

TEST(PageAdvance, WaitsClearsAndKeepsTheState) {
  PausingRun t("IP1000,1000,2000,2000;SP1;PD;PA1000,1000;PG;");
  t.go();
  EXPECT_EQ(t.waited(), 6);
  EXPECT_EQ(t.lit_pixels(), 0);
  EXPECT_EQ(t.run.page_mark, 0);
  EXPECT_EQ(t.run.plotter.p1.x, 1000);
  EXPECT_EQ(t.run.plotter.pen_down, 1);

  PausingRun blank("PG;");
  blank.go();
  EXPECT_EQ(blank.waited(), 6);  // a blank page waits too

  PausingRun with_value("PG1;PA0,0;");
  with_value.go();
  EXPECT_EQ(with_value.waited(), 6);
  EXPECT_EQ(with_value.run.plotter.last_position.x, 0);
}

TEST(Pause, NrWaitsItsTruncatedValue) {
  struct Case {
    const char* plot;
    long waited;
  } cases[] = {{"NR2.9;", 2}, {"NR5;", 5}, {"NR;", 0}, {"NR0;", 0}, {"NR-3;", 0}, {"nr1", 1}};
  for (const Case& c : cases) {
    PausingRun t(c.plot);
    t.go();
    EXPECT_EQ(t.waited(), c.waited) << c.plot;
    EXPECT_EQ(t.out_text() + t.err_text(), "") << c.plot;
  }
}

// Records the pages it is shown, as lit pixel counts, and refuses from a given page on.
struct RecordingSink final : PageSink {
  explicit RecordingSink(size_t refuse_from) : refuse_from(refuse_from) {}
  bool page_finished(const Surface& surface, uint8_t) override {
    long lit = 0;
    for (uint8_t p : surface.pixels()) lit += p != 0;
    pages.push_back(lit);
    return pages.size() < refuse_from;
  }
  bool plot_finished(const Surface&, uint8_t) override { return true; }
  size_t refuse_from;
  std::vector<long> pages;
};

TEST(ClearScreen, ShowsEachPageToTheSinkBeforeClearing) {
  const std::string plot = "SP1;PD;PA1000,1000;PG;PU0,0;BP;SP1;PD;PA2000,500;PG;PA3000,3000;";
  RecordingSink all(100);
  TestRun t(plot);
  t.run.pages = &all;
  t.go();
  // PG after a drawing, BP after a move with the pen up (no page), PG again.
  ASSERT_EQ(all.pages.size(), 2u);
  EXPECT_GT(all.pages[0], 0);
  EXPECT_GT(all.pages[1], 0);
  EXPECT_GT(t.lit_pixels(), 0);
}

TEST(ClearScreen, ASinkThatRefusesAPageEndsTheRun) {
  // At PG, and at BP, whose kind/value pairs are then never read.
  for (const char* plot : {"SP1;PD;PA1000,1000;PG;PD;PA2000,500;PG;PA3000,3000;",
                           "SP1;PD;PA1000,1000;BP1,\"PA2000,500\";SP1;PD;PA3000,3000;"}) {
    RecordingSink first_only(1);
    TestRun t(plot);
    t.run.pages = &first_only;
    t.go();
    EXPECT_EQ(first_only.pages.size(), 1u) << plot;
    EXPECT_EQ(t.lit_pixels(), 0) << plot;  // cleared, and nothing drawn after
    EXPECT_EQ(t.out_text() + t.err_text(), "") << plot;
    EXPECT_EQ(rest_of(t.run.input), "") << plot;
    EXPECT_EQ(t.run.input.close(), 0) << plot;
  }
}

}  // namespace
}  // namespace penscope
