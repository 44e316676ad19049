// Shapes with parameters missing say which and draw nothing: one table of the messages of
// CI, AA, AR, AT, RT, EA, ER, RA, RR, EW and WG.
#include <gtest/gtest.h>

#include "support/line_recording.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

TEST(FaultyParameters, ReportAndDrawNothing) {
  struct Case {
    const char* plot;
    const char* message;
  } cases[] = {
      // With the pen down, so that a point read by mistake would draw.
      {"PU100,100;PD;CI;", "CI: radius not specified\n"},
      {"PU100,100;PD;AA;", "AA: missing x- or y-value\n"},
      {"PU100,100;PD;AA5;", "get_xy():  missing y-value\nAA: missing x- or y-value\n"},
      {"PU100,100;PD;AA1,2;", "AA: missing arc angle\n"},
      {"PU100,100;PD;AR;", "AR: missing x- or y-value\n"},
      {"PU100,100;PD;AR1,2;", "AR: missing arc angle\n"},
      {"PU100,100;PD;AT;", "AT: missing Xi or Yi value\n"},
      {"PU100,100;PD;AT1,2;", "AT: missing Xe or Ye value\n"},
      {"PU100,100;PD;AT1,2,3;", "get_xy():  missing y-value\nAT: missing Xe or Ye value\n"},
      {"PU100,100;PD;RT;", "RT: missing Xi or Yi value\n"},
      {"PU100,100;PD;RT1,2;", "RT: missing Xe or Ye value\n"},
      // Shapes draw with the pen up too.
      {"PU1000,1000;EA;", "EA: missing argument\n"},
      {"PU1000,1000;ER;", "ER: missing argument\n"},
      {"PU1000,1000;RA;", "RA: missing argument\n"},
      {"PU1000,1000;RR5;", "get_xy():  missing y-value\nRR: missing argument\n"},
      {"PU1000,1000;EW;", "EW: missing radius\n"},
      {"PU1000,1000;EW100;", "EW: missing start_ang\n"},
      {"PU1000,1000;EW100,0;", "EW: missing sweep angle\n"},
      {"PU1000,1000;WG;", "EW: missing radius\n"},
      {"PU1000,1000;WG100,0;", "EW: missing sweep angle\n"},
  };
  for (const auto& c : cases) {
    TestRun t(c.plot);
    t.start();
    LineRecording rec(t.run.kernel);
    t.interpret();
    EXPECT_EQ(t.out_text(), c.message) << c.plot;
    EXPECT_EQ(rec.size(), 0u) << c.plot;
    EXPECT_EQ(t.lit_pixels(), 0) << c.plot;
    EXPECT_EQ(page_marked(t.run, 0), 0) << c.plot;
  }
}

}  // namespace
}  // namespace penscope::testing
