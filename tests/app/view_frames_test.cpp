// --size's true shapes, read back from the page files, and the window's zoom arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/app.h"
#include "app/live_views.h"
#include "support/png_reading.h"
#include "support/test_support.h"

namespace penscope {
namespace {

// The box of the pixels of one colour value.
struct Ink {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

Ink ink_of(const testing::PngImage& image, uint8_t value) {
  Ink ink;
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x)
      if (image.pixels[y * image.width + x] == value) {
        ink.left = std::min(ink.left, static_cast<int>(x));
        ink.right = std::max(ink.right, static_cast<int>(x));
        ink.top = std::min(ink.top, static_cast<int>(y));
        ink.bottom = std::max(ink.bottom, static_cast<int>(y));
      }
  return ink;
}

TEST(DisplaySize, SquaresStaySquareAndCirclesRoundOnAnyDisplay) {
  // A 2000-unit square in pen 1 and a circle of the same diameter in pen 2, on A-size paper
  // (a hard-clip rectangle of 10300 x 7650 units).
  const std::string plot = "IN;SP1;PA1000,1000;PD3000,1000,3000,3000,1000,3000,1000,1000;PU;SP2;PA4000,2000;CI1000;";
  const struct {
    int width, height;
  } sizes[] = {{1000, 1000}, {2000, 500}, {640, 480}, {64, 4000}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    testing::TemporaryFolder folder;
    testing::CapturedStream out, err;
    testing::FakeClock clock;
    ViewerOptions options;
    options.plotter_input = PlotInput::from_string(plot.data(), plot.size());
    options.display_width = size.width;
    options.display_height = size.height;
    PreviewSettings settings;
    settings.output = folder.at("p.png");
    settings.console = {out.file(), err.file()};
    settings.picture.width = size.width;
    settings.picture.height = size.height;
    ASSERT_EQ(preview_plot(options, settings, clock), 0) << err.text();
    const testing::PngImage image = testing::read_png(folder.at("p.png"));
    ASSERT_TRUE(image.ok);
    // One scale: the paper's tighter side spans the display between its outer pixel centres.
    const double pixels_per_unit = std::min((size.width - 1) / 10300.0, (size.height - 1) / 7650.0);
    const double side = 2000 * pixels_per_unit;
    const Ink square = ink_of(image, 15), circle = ink_of(image, 14);  // pens 1 and 2 in 16 colours
    EXPECT_NEAR(square.width(), side + 1, 1.0);
    EXPECT_NEAR(square.height(), side + 1, 1.0);
    EXPECT_NEAR(circle.width(), side + 1, 1.5);
    EXPECT_NEAR(circle.height(), side + 1, 1.5);
    // The paper is centred: its lower-left corner, the square's 1000 units in from it.
    const double paper_left = (size.width - 1) / 2.0 - 10300 / 2.0 * pixels_per_unit;
    const double paper_bottom = (size.height - 1) / 2.0 + 7650 / 2.0 * pixels_per_unit;
    EXPECT_NEAR(square.left, paper_left + 1000 * pixels_per_unit, 1.0);
    EXPECT_NEAR(square.bottom, paper_bottom - 1000 * pixels_per_unit, 1.0);
  }
}

TEST(DisplaySize, WhatFallsOffThePaperIsClippedAtItsEdgeAsOnTheScreen) {
  // A line from the paper's middle far out to the right stops at the hard-clip edge, not at
  // the display's.
  const std::string plot = "IN;SP1;PA5000,3825;PD40000,3825;";
  testing::TemporaryFolder folder;
  testing::CapturedStream out, err;
  testing::FakeClock clock;
  ViewerOptions options;
  options.plotter_input = PlotInput::from_string(plot.data(), plot.size());
  options.display_width = options.display_height = 1000;
  PreviewSettings settings;
  settings.output = folder.at("p.png");
  settings.console = {out.file(), err.file()};
  settings.picture.width = settings.picture.height = 1000;
  ASSERT_EQ(preview_plot(options, settings, clock), 0);
  const Ink line = ink_of(testing::read_png(folder.at("p.png")), 15);
  // P2's x (10250) on a 10300-unit paper 999 pixels across, centred.
  EXPECT_NEAR(line.right, 499.5 + (10250 - 5150) * 999 / 10300.0, 1.0);
  EXPECT_NE(err.text().find("of the drawing fell outside the paper's drawing area"), std::string::npos) << err.text();
}

TEST(ZoomedFrame, ThePixelZoomedAboutKeepsItsPointAndAPanMovesEveryPoint) {
  DeviceTransform v;
  v.pixels_per_ndc_x = 3;
  v.pixels_per_ndc_y = 2;
  v.pixel_x_at_zero = 10;
  v.pixel_y_at_zero = -5;
  const auto at = [](const DeviceTransform& f, double x, double y) {
    return std::pair{f.pixels_per_ndc_x * x + f.pixel_x_at_zero, f.pixels_per_ndc_y * y + f.pixel_y_at_zero};
  };
  // The point under pixel (100, 50) before.
  const double x = (100 - 10) / 3.0, y = (50 + 5) / 2.0;
  const DeviceTransform in = zoomed_frame(v, 4, 100, 50);
  EXPECT_NEAR(at(in, x, y).first, 100, 1e-9);
  EXPECT_NEAR(at(in, x, y).second, 50, 1e-9);
  EXPECT_NEAR(at(in, x + 1, y).first - at(in, x, y).first, 12, 1e-9);
  const DeviceTransform moved = panned_frame(in, -7, 9);
  EXPECT_NEAR(at(moved, x, y).first, 93, 1e-9);
  EXPECT_NEAR(at(moved, x, y).second, 59, 1e-9);
  // A zoom no double can hold leaves the frame as it was.
  EXPECT_EQ(zoomed_frame(v, 1e308, 100, 50).pixels_per_ndc_x, 3);
}

}  // namespace
}  // namespace penscope
