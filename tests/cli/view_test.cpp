// --fit, --size and --light as a user runs them, on small plots whose pictures are worked out
// by hand. A-size paper: 10300 x 7650 plotter units of hard-clip rectangle; P1-P2 from
// (250, 279) to (10250, 7479). On the 640 x 480 screen a fitted view spans 639 columns and
// 479 rows between its outer pixel centres.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/program.h"
#include "support/png_reading.h"
#include "support/test_support.h"

namespace penscope {
namespace {

using testing::exists;
using testing::PngImage;
using testing::read_png;

// The middle of the screen, 319.5 across and 239.5 up, lies between pixel centres: which
// of the two a point there lands on is the last bit of a sum.
::testing::AssertionResult middle(int at, int low) {
  if (at == low || at == low + 1) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << at << " is neither " << low << " nor " << low + 1;
}

// The lit pixels of a picture: their bounding box, count and colours.
struct Ink {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  long count = 0;
  std::map<int, std::pair<int, int>> first_of_colour;  // colour -> (column, row)
};

Ink ink_of(const PngImage& image) {
  Ink ink;
  for (int row = 0; row < static_cast<int>(image.height); ++row)
    for (int column = 0; column < static_cast<int>(image.width); ++column) {
      const uint8_t v = image.pixels[static_cast<size_t>(row) * image.width + static_cast<size_t>(column)];
      if (v == 0) continue;
      ++ink.count;
      ink.left = std::min(ink.left, column);
      ink.right = std::max(ink.right, column);
      ink.top = std::min(ink.top, row);
      ink.bottom = std::max(ink.bottom, row);
      ink.first_of_colour.emplace(v, std::make_pair(column, row));
    }
  return ink;
}

class ViewCli : public Cli {
 protected:
  // Runs penscope on `text` with the options, the picture going to p.png; returns it read.
  PngImage picture(const std::string& text, std::vector<std::string> options, Result* result = nullptr) {
    options.push_back("--output=p.png");
    options.push_back(plot("plot.hpgl", text));
    const Result r = run(options);
    EXPECT_EQ(r.status, 0) << r.err;
    if (result) *result = r;
    return read_png(path("p.png"));
  }
};

// A rectangle of 10000 x 5000 units, wholly beyond the paper.
const std::string kFarOff = "IN;SP1;PU20000,20000;PD30000,20000,30000,25000,20000,25000,20000,20000;";

TEST_F(ViewCli, FitShowsADrawingFarOffThePaperWhole) {
  Result r;
  EXPECT_EQ(ink_of(picture(kFarOff, {}, &r)).count, 0);
  EXPECT_NE(r.err.find("--fit"), std::string::npos) << r.err;  // the hint names it

  const PngImage fitted = picture(kFarOff, {"--fit"}, &r);
  EXPECT_EQ(r.err, "");
  const Ink ink = ink_of(fitted);
  // Across: 10000 units and 200 each side over 639 columns; the ends at 12.29 and 626.71.
  EXPECT_EQ(ink.left, 12);
  EXPECT_EQ(ink.right, 627);
  // Up: the same scale, 2500 units either side of 239.5: 85.89 and 393.11, rows 393 and 86.
  EXPECT_EQ(ink.top, 479 - 393);
  EXPECT_EQ(ink.bottom, 479 - 86);
  EXPECT_EQ(fitted.pixels[200 * 640 + 12], 15);
}

TEST_F(ViewCli, ADrawingInsideThePaperKeepsItsShape) {
  // Four dots in four pens. Each axis maps linearly with and without --fit, so each dot's
  // place within the box of all four is the same in both pictures, to a pixel.
  const std::string dots =
      "IN;SP1;PU1000,1000;PD1000,1000;SP2;PU9000,1500;PD9000,1500;SP3;PU2000,7000;PD2000,7000;"
      "SP4;PU6000,3000;PD6000,3000;";
  const Ink plain = ink_of(picture(dots, {}));
  const Ink fitted = ink_of(picture(dots, {"--fit"}));
  ASSERT_EQ(plain.first_of_colour.size(), 4u);
  ASSERT_EQ(fitted.first_of_colour.size(), 4u);
  EXPECT_GT(fitted.right - fitted.left, plain.right - plain.left);  // larger
  for (const auto& [colour, at] : plain.first_of_colour) {
    const auto& f = fitted.first_of_colour.at(colour);
    const double u0 = double(at.first - plain.left) / (plain.right - plain.left);
    const double u1 = double(f.first - fitted.left) / (fitted.right - fitted.left);
    const double v0 = double(at.second - plain.top) / (plain.bottom - plain.top);
    const double v1 = double(f.second - fitted.top) / (fitted.bottom - fitted.top);
    EXPECT_NEAR(u0, u1, 1.5 / (plain.right - plain.left)) << "colour " << colour;
    EXPECT_NEAR(v0, v1, 1.5 / (plain.bottom - plain.top)) << "colour " << colour;
  }
}

TEST_F(ViewCli, FillsAndCurvesAreMeasuredToo) {
  // A square of 1000 units solidly filled, and a circle of radius 1000, each far off the
  // paper: 1040 or 2080 units up the 479 rows, 230.29 pixels each side of the middle:
  // 89.21 and 549.79 across, 9.21 and 469.79 up.
  for (const char* drawing : {"IN;SP1;FT1;PU20000,20000;RA21000,21000;", "IN;SP1;PU-50000,90000;CI1000;"}) {
    const Ink ink = ink_of(picture(drawing, {"--fit"}));
    EXPECT_EQ(ink.left, 89) << drawing;
    EXPECT_EQ(ink.right, 550) << drawing;
    EXPECT_EQ(ink.top, 479 - 470) << drawing;
    EXPECT_EQ(ink.bottom, 479 - 9) << drawing;
  }
}

TEST_F(ViewCli, TheInputWindowStillClips) {
  // Only 2000..6000 of the long line is inside the window, and that is what is fitted:
  // 4000 units and 80 each side across the screen. A line beyond the window adds nothing.
  const Ink ink = ink_of(picture("IN;IW2000,2000,6000,5000;SP1;PU-50000,3000;PD50000,3000;PU0,0;PD1000,1000;", {"--fit"}));
  EXPECT_EQ(ink.left, 12);
  EXPECT_EQ(ink.right, 627);
  EXPECT_EQ(ink.top, ink.bottom);
  EXPECT_TRUE(middle(ink.top, 239));
}

TEST_F(ViewCli, EachPageIsFittedOnItsOwn) {
  // A level line of 1000 units, then an upright one of 8000 (160 each side over 479 rows:
  // its ends at 9.21 and 469.79).
  const std::string two = "IN;SP1;PU0,0;PD1000,0;PG;PU0,0;PD0,8000;";
  const Result r = run({"--fit", "--output=p%d.png", plot("two.hpgl", two)});
  ASSERT_EQ(r.status, 0) << r.err;
  const Ink first = ink_of(read_png(path("p1.png")));
  EXPECT_EQ(first.left, 12);
  EXPECT_EQ(first.right, 627);
  EXPECT_TRUE(middle(first.top, 239));
  const Ink second = ink_of(read_png(path("p2.png")));
  EXPECT_EQ(second.top, 479 - 470);
  EXPECT_EQ(second.bottom, 479 - 9);
  EXPECT_EQ(second.left, second.right);
  EXPECT_TRUE(middle(second.left, 319));
  EXPECT_FALSE(exists(path("p3.png")));
}

TEST_F(ViewCli, BlankPagesAndSinglePoints) {
  // Nothing drawn: a blank page, as without --fit, and no hint.
  Result r;
  EXPECT_EQ(ink_of(picture("IN;SP1;PU3000,3000;", {"--fit"}, &r)).count, 0);
  EXPECT_EQ(r.err, "");
  // One point: in the middle.
  const Ink point = ink_of(picture("IN;SP1;PU-7777,123456;PD-7777,123456;", {"--fit"}));
  EXPECT_EQ(point.count, 1);
  EXPECT_TRUE(middle(point.left, 319));
  EXPECT_TRUE(middle(point.top, 239));
  // A plot ending with PG keeps one page, as without --fit.
  const Result pages = run({"--fit", "--output=q%d.png", plot("pg.hpgl", "IN;SP1;PD1000,1000;PG;")});
  EXPECT_EQ(pages.status, 0);
  EXPECT_TRUE(exists(path("q1.png")));
  EXPECT_FALSE(exists(path("q2.png")));
}

TEST_F(ViewCli, StandardInputIsCopiedToATemporaryFileThatNeverStays) {
  std::filesystem::create_directory(path("tmp"));
  Call call{{"--fit", "--output=p.png"}, nullptr, kFarOff};
  call.environment = {"TMPDIR=" + path("tmp")};
  const Result r = run(call);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ink_of(read_png(path("p.png"))).left, 12);
  EXPECT_TRUE(std::filesystem::is_empty(path("tmp")));

  // Where no copy can be made, the run says so and writes nothing.
  call.environment = {"TMPDIR=" + path("missing")};
  call.args = {"--fit", "--output=q.png"};
  const Result failed = run(call);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, "penscope: --fit cannot keep a copy of standard input: No such file or directory\n");
  EXPECT_FALSE(exists(path("q.png")));
}

TEST_F(ViewCli, MessagesAreSaidOnce) {
  const std::string plot_text = "IN;AZ;SP1;PD20000,20000;IR1,2,3;";
  const Result plain = run({"-db", "--output=a.png", plot("m.hpgl", plot_text)});
  const Result fitted = run({"-db", "--fit", "--output=b.png", plot("m.hpgl", plot_text)});
  EXPECT_EQ(fitted.status, plain.status);
  EXPECT_EQ(fitted.out, plain.out);
  EXPECT_NE(fitted.out.find("IR: missing P2 y-value\n"), std::string::npos);
  EXPECT_EQ(fitted.out.find("IR: missing"), fitted.out.rfind("IR: missing"));
  EXPECT_NE(fitted.err.find("AZ -- invalid HPGL command"), std::string::npos);
  EXPECT_EQ(fitted.err.find("AZ --"), fitted.err.rfind("AZ --"));
}

TEST_F(ViewCli, SizeBoundsAndConflictsEndBeforeAnythingIsWritten) {
  const std::string file = plot("s.hpgl", kFarOff);
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--size=63x64"}, "penscope: --size=63x64: each side must be 64 to 16384 pixels\n"},
      {{"--size=64x16385"}, "penscope: --size=64x16385: each side must be 64 to 16384 pixels\n"},
      {{"--size=640*480"}, "penscope: --size=640*480: expected WIDTHxHEIGHT in pixels, e.g. --size=4000x3000\n"},
      {{"-v", "--size=640x480"},
       "penscope: --size=640x480 is a display of its own: it cannot be combined with the display option in -v\n"},
      {{"--adapter=cga", "--size=640x480"},
       "penscope: --size=640x480 is a display of its own: it cannot be combined with --adapter=cga\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--output=p.png", file});
    const Result r = run(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(exists(path("p.png"))) << c.message;
  }
  // A display mode from HPGL is a default that --size replaces.
  const Result r = run({"--size=64x64", "--output=p.png", file}, "v");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_png(path("p.png")).width, 64u);
}

TEST_F(ViewCli, SizeIsAScreenOfItsOwnSize) {
  // 100 x 80 pixels, one scale: the paper's 10300 units span the 99 columns between the outer
  // pixel centres (s = 99 / 10300 pixels a unit), its 7650 units 73.5 rows, centred on
  // column 49.5 and row 39.5 up: a point lands on 49.5 + s (x - 5150), 39.5 + s (y - 3825).
  // Pen 1 (colour 15) across the middle, y 3825: 39.5 + 0.5, row 79 - 40; from x 1000 (9.61,
  // column 10) to 9000 (86.50, column 87). Pen 2 (colour 14) upright at x 5150 (column 50)
  // from y 1000 (12.35: 12 up, row 67) to 7000 (70.02: 70 up, row 9).
  const PngImage image = picture("IN;SP1;PU1000,3825;PD9000,3825;SP2;PU5150,1000;PD5150,7000;", {"--size=100x80"});
  ASSERT_TRUE(image.ok);
  EXPECT_EQ(image.width, 100u);
  EXPECT_EQ(image.height, 80u);
  EXPECT_FALSE(image.has_phys);  // square pixels
  EXPECT_EQ(image.palette.size(), 16u);
  std::vector<uint8_t> expected(100 * 80, 0);
  for (int column = 10; column <= 87; ++column) expected[39 * 100 + column] = 15;
  for (int row = 9; row <= 67; ++row) expected[static_cast<size_t>(row) * 100 + 50] = 14;
  EXPECT_EQ(image.pixels, expected);
}

// The dashes of one row: runs of lit pixels.
int dashes_on_row(const PngImage& image, uint32_t row) {
  int runs = 0;
  bool lit = false;
  for (uint32_t column = 0; column < image.width; ++column) {
    const bool now = image.pixels[row * image.width + column] != 0;
    runs += now && !lit;
    lit = now;
  }
  return runs;
}

TEST_F(ViewCli, ALargerSizeShowsTheSameDrawingSharper) {
  // Short dashes and gaps (0.9 and 2.8 default units of 1.6 normalised units) are 4 and 13
  // pixels on 640 x 480. At 1280 x 960 the paper's 10300 units span the 1279 columns
  // (6.18 pixels a normalised unit across): 9 and 28. 5000 plotter units are 100.51
  // normalised units, 292 pixels or 621: 18 dashes either way, the larger line ending in
  // at most a gap.
  const std::string dashed = "IN;SP1;LT2;PU2000,3825;PD7000,3825;";
  const PngImage small = picture(dashed, {});
  const PngImage large = picture(dashed, {"--size=1280x960"});
  ASSERT_EQ(large.width, 1280u);
  const Ink a = ink_of(small), b = ink_of(large);
  EXPECT_EQ(dashes_on_row(small, static_cast<uint32_t>(a.top)), 18);
  EXPECT_EQ(dashes_on_row(large, static_cast<uint32_t>(b.top)), 18);
  EXPECT_EQ(a.right - a.left, 292);
  EXPECT_LE(b.right - b.left, 621);
  EXPECT_GE(b.right - b.left, 621 - 28);
}

TEST_F(ViewCli, LightChangesThePaletteNotThePixels) {
  const std::string drawing = "IN;SP1;PU1000,1000;PD9000,7000;SP7;PD1000,7000;";
  const PngImage dark = picture(drawing, {});
  const PngImage light = picture(drawing, {"--light"});
  EXPECT_EQ(light.pixels, dark.pixels);
  ASSERT_EQ(light.palette.size(), 16u);
  EXPECT_EQ(light.palette[0].red + light.palette[0].green + light.palette[0].blue, 3 * 255);  // white
  EXPECT_EQ(light.palette[15].red + light.palette[15].green + light.palette[15].blue, 0);     // black
  for (int v = 1; v < 16; ++v) {
    const png_color c = light.palette[static_cast<size_t>(v)];
    double l = 0;
    for (const auto& [channel, weight] : {std::pair{c.red, 0.2126}, {c.green, 0.7152}, {c.blue, 0.0722}}) {
      const double s = channel / 255.0;
      l += weight * (s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4));
    }
    EXPECT_GE(1.05 / (l + 0.05), 3.0) << "colour " << v;
  }
}

}  // namespace
}  // namespace penscope
