// TL, XT and YT, with P1 (0, 0) and P2 (10000, 8000) unless a case moves them: 1 percent is
// 100 plotter units along x and 80 along y.
#include <gtest/gtest.h>

#include <string>

#include "commands/commands.h"
#include "coord/pixel_checks.h"
#include "support/line_recording.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

TEST(Ticks, LengthsFromThePercentagesAndP1P2) {
  struct Case {
    const char* plot;  // ends with one tick
    double x1, y1, x2, y2;
    double x = 5000, y = 4000;  // where the tick is drawn
  } cases[] = {
      {"XT;", 5000, 3960, 5000, 4040},
      {"YT;", 4950, 4000, 5050, 4000},
      {"TL2;XT;", 5000, 4000, 5000, 4160},         // no negative part
      {"TL2;YT;", 5000, 4000, 5200, 4000},
      {"TL-1,2;XT;", 5000, 3840, 5000, 3920},      // wholly below the point
      {"TL150,-150;XT;", 5000, 12000, 5000, 12000},  // as TL 100,-100
      {"TL2;TL;XT;", 5000, 3960, 5000, 4040},      // TL alone: 0.5 and 0.5
      {"TL2;DF;XT;", 5000, 3960, 5000, 4040},
      {"IP0,0,5000,4000;XT;", 5000, 3980, 5000, 4020},  // recomputed for the new P2
      // Under scaling the tick keeps its size on the paper: 40 plotter units are 4 here.
      {"SC0,1000,0,800;PU500,400;XT;", 500, 396, 500, 404, 500, 400},
      {"SC0,1000,0,800;PU500,400;YT;", 495, 400, 505, 400, 500, 400},
      {"VS10,2;XT;", 5000, 3960, 5000, 4040},
  };
  for (const auto& c : cases) {
    TestRun t(std::string("IP0,0,10000,8000;PU5000,4000;") + c.plot);
    t.start();
    LineRecording rec(t.run.kernel);
    t.interpret();
    EXPECT_EQ(t.out_text(), "") << c.plot;
    ASSERT_EQ(rec.size(), 1u) << c.plot;
    EXPECT_TRUE(line_is(rec[0], c.x1, c.y1, c.x2, c.y2)) << c.plot;
    double x, y;
    t.run.kernel.gfx_where(x, y);
    EXPECT_NEAR(x, c.x, 1e-6) << c.plot;
    EXPECT_NEAR(y, c.y, 1e-6) << c.plot;
    EXPECT_EQ(page_marked(t.run, 0), 1) << c.plot;
  }
}

TEST(Ticks, DrawnWithThePenUpInTheCurrentColour) {
  // XT at (1000, 1000) on A size with its own P1 and P2: 40 units either side of row 416.
  TestRun t("SP2;PU1000,1000;XT;");
  t.go();
  EXPECT_EQ(t.pixel(58, 416), 14);
  EXPECT_GT(t.lit_pixels(), 2);
  EXPECT_EQ(lit_outside(t, 58, 413, 58, 419), 0);
}

}  // namespace
}  // namespace penscope::testing
