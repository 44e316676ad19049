// RO with --hpgl2 on A paper (hard clip 0..10300 by 0..7650): after RO 90 the point
// (x, y) lies on the paper where (10300 - y, x) lies unturned; after RO 180 at
// (10300 - x, 7650 - y); after RO 270 at (y, 7650 - x).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "coord/coord.h"
#include "coord/pixel_checks.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

// The surface after a plot run with --hpgl2.
std::vector<uint8_t> picture(const std::string& plot) {
  TestRun t(plot);
  t.run.hpgl2 = true;
  t.go();
  return t.pc.surface().pixels();
}

TEST(Rotation, KnownPointsMoveWhereTheReferenceSays) {
  // A dot at (1000, 2000) in the turned frame, and at its place on the paper unturned.
  EXPECT_EQ(picture("IN;SP1;RO90;PU1000,2000;PD1000,2000;"), picture("IN;SP1;PU8300,1000;PD8300,1000;"));
  EXPECT_EQ(picture("IN;SP1;RO180;PU1000,2000;PD1000,2000;"), picture("IN;SP1;PU9300,5650;PD9300,5650;"));
  EXPECT_EQ(picture("IN;SP1;RO270;PU1000,2000;PD1000,2000;"), picture("IN;SP1;PU2000,6650;PD2000,6650;"));
  // Lines too, and RO 0 turns back.
  EXPECT_EQ(picture("IN;SP1;RO90;PU1000,2000;PD3000,2500;"), picture("IN;SP1;PU8300,1000;PD7800,3000;"));
  EXPECT_EQ(picture("IN;SP1;RO90;RO0;PU1000,2000;PD3000,2500;"), picture("IN;SP1;PU1000,2000;PD3000,2500;"));
  // Any other angle is ignored.
  EXPECT_EQ(picture("IN;SP1;RO45;PU1000,2000;PD3000,2500;"), picture("IN;SP1;PU1000,2000;PD3000,2500;"));
}

TEST(Rotation, ScalingPointsKeepTheirValuesAndMoveWithTheFrame) {
  TestRun t("IN;RO90;");
  t.run.hpgl2 = true;
  t.go();
  EXPECT_EQ(t.run.plotter.p1.x, 250);  // the same values as before RO
  EXPECT_EQ(t.run.plotter.p2.x, 10250);
  // IP then puts them on the corners of the frame: the same rectangle on the paper.
  TestRun ip("IN;RO90;IP;");
  ip.run.hpgl2 = true;
  ip.go();
  EXPECT_EQ(ip.run.plotter.p1.x, 279);
  EXPECT_EQ(ip.run.plotter.p1.y, 50);
  EXPECT_EQ(ip.run.plotter.p2.x, 7479);
  EXPECT_EQ(ip.run.plotter.p2.y, 10050);
  // User units on the turned P1-P2: (0, 0) at P1 = (279, 50), the paper's (10250, 279).
  EXPECT_EQ(picture("IN;SP1;RO90;IP;SC0,100,0,100;PU0,0;PD0,0;"), picture("IN;SP1;PU10250,279;PD10250,279;"));
  // IN turns the frame back.
  EXPECT_EQ(picture("IN;SP1;RO90;IN;SP1;PU1000,2000;PD1000,2000;"), picture("IN;SP1;PU1000,2000;PD1000,2000;"));
}

TEST(Rotation, ThePenStaysOnThePaper) {
  // The pen at (1000, 2000) before RO 90 is at (2000, 10300 - 1000) after it: a line drawn
  // from there starts where it was. (IP brings P1-P2, and so the clip, back onto the paper.)
  EXPECT_EQ(picture("IN;SP1;PU1000,2000;RO90;IP;PD3000,9300;"), picture("IN;SP1;PU1000,2000;PD1000,3000;"));
}

TEST(Rotation, ClipAndLabelsTurnWithTheFrame) {
  // The clip rectangle of IW in the turned frame.
  EXPECT_EQ(picture("IN;SP1;RO90;IW1000,2000,3000,4000;PU0,3000;PD10000,3000;"),
            picture("IN;SP1;IW6300,1000,8300,3000;PU7300,0;PD7300,10000;"));
  // A label runs up the paper after RO 90, its baseline up column 485 (plotter x 8300)
  // from row 416 (y 1000), its letters standing to the left of it.
  const std::vector<uint8_t> p = picture("IN;SP1;RO90;IP;PU1000,2000;LBABCD\x03");
  int left = 640, right = -1, top = 480, bottom = -1;
  for (int r = 0; r < 480; ++r)
    for (int c = 0; c < 640; ++c)
      if (p[static_cast<size_t>(r) * 640 + static_cast<size_t>(c)]) {
        left = std::min(left, c);
        right = std::max(right, c);
        top = std::min(top, r);
        bottom = std::max(bottom, r);
      }
  EXPECT_EQ(right, 485);
  EXPECT_EQ(bottom, 416);
  EXPECT_GT(bottom - top, 3 * (right - left));
}

}  // namespace
}  // namespace penscope::testing
