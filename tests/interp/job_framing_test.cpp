// Jobs as drivers write them, read with --hpgl2: PJL lines and PCL sequences draw nothing,
// the HP-GL/2 inside them draws as it would alone, and pages end where the job says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp/interp.h"
#include "platform/page_sink.h"
#include "support/test_support.h"

namespace penscope {
namespace {

using testing::TestRun;

const std::string kEsc = "\x1b";
const std::string kUel = kEsc + "%-12345X";
const std::string kBody = "IN;SP1;PA1000,1000;PD3000,3000,5000,1000;PU;";

using Screen = std::vector<uint8_t>;

// Keeps the pages ended during the run.
class PagesEnded final : public PageSink {
 public:
  bool page_finished(const Surface& surface, uint8_t) override {
    screens.push_back(surface.pixels());
    return true;
  }
  bool plot_finished(const Surface&, uint8_t) override { return true; }
  std::vector<Screen> screens;
};

struct JobRun : TestRun {
  explicit JobRun(const std::string& plot) : TestRun(plot) {
    run.hpgl2 = true;
    run.pauses_enabled = false;
    run.pages = &ended;
    go();
  }
  // Every page with a drawing: those ended, and the one left on the screen.
  std::vector<Screen> drawn_pages() const {
    std::vector<Screen> pages;
    for (const Screen& s : ended.screens)
      if (lit(s)) pages.push_back(s);
    if (lit(pc.surface().pixels())) pages.push_back(pc.surface().pixels());
    return pages;
  }
  static bool lit(const Screen& s) {
    for (uint8_t p : s)
      if (p != 0) return true;
    return false;
  }
  PagesEnded ended;
};

// Each job draws exactly what its HP-GL/2 draws alone, on one page.
TEST(JobFraming, WrappersDrawNothingOfTheirOwn) {
  const std::string raster_row = std::string("PD;\x1a\r\n;PG;", 10);  // data that looks like text
  const std::string cases[] = {
      // A driver's PJL job for a stand-alone HP-GL/2 device; its comments name instructions.
      std::string(64, '\0') + kUel + "@PJL JOB\n@PJL COMMENT \"HPGL2 PG PD IN\"\r\n@PJL ENTER LANGUAGE = HPGL2\n" + kBody +
          kUel + "@PJL EOJ\n",
      // A PCL job: page set-up, text, raster data and a font header around the HP-GL/2.
      kEsc + "E" + kEsc + "&l1o2a0E" + kEsc + "(s0p12h0s0b4099T" + "PCL text PG PD" + kEsc + "*t300R" + kEsc +
          "*r1A" + kEsc + "*b10W" + raster_row + kEsc + "*b10V" + raster_row + kEsc + "*rB" + kEsc + ")s10W" +
          raster_row + kEsc + "&p10X" + raster_row + kEsc + "%1B" + kBody + kEsc + "%0A" + kEsc + "E",
      // PJL without ENTER LANGUAGE: the printer tells PCL by its first escape sequence.
      kUel + "@PJL SET RESOLUTION=600\n" + kEsc + "E" + kEsc + "%0B" + kBody + kEsc + "%0A\f" + kEsc + "E" + kUel,
      // A job in a language not read here, then one in HP-GL/2.
      kUel + "@PJL ENTER LANGUAGE=POSTSCRIPT\n%!PS\nIN;PD;PA9000,9000;showpage\n" + kUel +
          "@PJL ENTER LANGUAGE=HPGL2\n" + kBody + kUel,
      // HP-GL/2 entered as a stand-alone plotter, and a plotter's own device-control sequence.
      kEsc + "%-1B" + kEsc + ".(" + kEsc + ".I81;;17:" + kBody,
  };
  JobRun plain(kBody);
  ASSERT_EQ(plain.drawn_pages().size(), 1u);
  for (const std::string& job : cases) {
    JobRun t(job);
    EXPECT_EQ(t.drawn_pages(), plain.drawn_pages()) << job;
    EXPECT_EQ(t.out_text() + t.err_text(), "") << job;
  }
}

// A PCL job ends pages at form feeds, resets and its end; BP and PG end none. A stand-alone
// HP-GL/2 job keeps PG.
TEST(JobFraming, PagesEndWherePclOrHpgl2EndsThem) {
  const std::string enter = kEsc + "%0B", leave = kEsc + "%0A";
  const std::string a = "BP;IN;SP1;PA1000,1000;PD2000,2000;PU;", b = "BP;IN;SP1;PA4000,1000;PD5000,2000;PG;";
  struct Case {
    std::string plot;
    size_t pages;
  } cases[] = {
      // Overlays of one page, ended by one form feed; a second feed prints no blank page.
      {enter + a + leave + "\r\n" + enter + b + leave + "\f\f", 1},
      {kEsc + "E" + enter + a + leave + kEsc + "E" + enter + b + leave + kEsc + "E", 2},
      {enter + a + leave + kEsc + "&l2A" + enter + b + leave, 2},  // a page size prints the page
      {enter + a + leave + kUel + kEsc + "E" + enter + b + leave + kUel, 2},
      {enter + a + "PG;" + b + "PG;" + leave, 1},
      // Stand-alone: BP after a drawing and PG end pages, a BP before any drawing none.
      {a + b + a, 3},
      {kEsc + "%-1B" + a + b + a, 3},
      {kUel + "@PJL ENTER LANGUAGE=HPGL2\n" + a + b + kUel, 2},
  };
  for (const Case& c : cases) {
    JobRun t(c.plot);
    EXPECT_EQ(t.drawn_pages().size(), c.pages) << c.plot;
    for (const Screen& page : t.ended.screens) EXPECT_TRUE(JobRun::lit(page)) << "a blank page: " << c.plot;
  }
}

// Broken sequences cost a diagnostic, never the drawing around them or a read past the end.
TEST(JobFraming, BrokenSequencesAreReportedAndPassedOver) {
  const std::string draw = "SP1;PA1000,1000;PD3000,3000;PU;";
  struct Case {
    std::string plot;
    const char* message;
    bool drawn;
  } cases[] = {
      {draw + kEsc, "PCL: escape sequence cut short\n", true},
      {draw + kEsc + "*p12", "PCL: escape sequence cut short\n", true},
      // Among HP-GL/2 instructions a data length takes no data: the rest is read on.
      {"IN;" + kEsc + "*b2000000000W" + draw, "", true},
      {"IN;" + kEsc + "*p1\x01" + draw, "PCL: unknown escape sequence\n", true},
      // In PCL the data is data, however long it says it is.
      {kEsc + "%0B" + draw + kEsc + "%0A" + kEsc + "*b2000000000W" + draw, "PCL: data block runs past the end of the file\n",
       true},
      {kEsc + "E" + kEsc + "*b20W" + "12345", "PCL: data block runs past the end of the file\n", false},
      {kEsc + "%0B" + draw + kEsc + "%0A" + kEsc + "*b99999999999999999999999W", "PCL: data block runs past the end of the file\n", true},
  };
  for (const Case& c : cases) {
    JobRun t(c.plot);
    EXPECT_EQ(t.out_text(), c.message) << c.plot;
    EXPECT_EQ(!t.drawn_pages().empty(), c.drawn) << c.plot;
  }
}

}  // namespace
}  // namespace penscope
