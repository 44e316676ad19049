// The window's own arithmetic and page history, without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/window.h"

namespace penscope {
namespace {

TEST(WindowGeometry, PcModesShowAtFourByThreeAndSquarePixelsAsTheyAre) {
  const struct {
    int width, height;
    bool four_by_three;
    int shown_width, shown_height;
  } cases[] = {
      {640, 200, true, 640, 480}, {640, 350, true, 640, 480}, {640, 480, true, 640, 480},
      {320, 200, true, 320, 240}, {720, 348, true, 720, 540}, {4000, 3000, false, 4000, 3000},
      {1000, 200, false, 1000, 200},
  };
  for (const auto& c : cases) {
    const Extent e = display_extent(c.width, c.height, c.four_by_three);
    EXPECT_EQ(e.width, c.shown_width) << c.width << "x" << c.height;
    EXPECT_EQ(e.height, c.shown_height) << c.width << "x" << c.height;
  }
}

TEST(WindowGeometry, OpensAtTheLargestWholeMultipleThatFitsAndNeverLargerThanTheDesktop) {
  const struct {
    Extent shown, desktop, window;
  } cases[] = {
      {{640, 480}, {1920, 1080}, {1280, 960}},
      {{640, 480}, {3840, 2160}, {2560, 1920}},
      {{320, 240}, {1280, 1024}, {1280, 960}},
      {{1600, 1200}, {1280, 1024}, {1280, 960}},  // too large: as large as fits, aspect kept
      {{4000, 1000}, {1920, 1080}, {1920, 480}},
      {{0, 0}, {1920, 1080}, {0, 0}},
  };
  for (const auto& c : cases) {
    const Extent e = initial_window_size(c.shown, c.desktop);
    SCOPED_TRACE(::testing::Message() << c.shown.width << "x" << c.shown.height);
    EXPECT_EQ(e.width, c.window.width);
    EXPECT_EQ(e.height, c.window.height);
  }
}

TEST(WindowGeometry, AShrunkPictureKeepsEveryLineOfOnePixel) {
  // A one-pixel frame round 1600 x 1200 and a lone pixel, shown at 640 x 480 and at a size
  // that divides it unevenly.
  const int width = 1600, height = 1200;
  std::vector<uint8_t> page(static_cast<size_t>(width) * height, 0);
  for (int x = 0; x < width; ++x) page[x] = page[static_cast<size_t>(height - 1) * width + x] = 3;
  for (int y = 0; y < height; ++y) {
    const size_t row = static_cast<size_t>(y) * width;
    page[row] = page[row + width - 1] = 5;
  }
  page[static_cast<size_t>(601) * width + 803] = 9;
  for (const Extent to : {Extent{640, 480}, Extent{333, 251}}) {
    SCOPED_TRACE(::testing::Message() << to.width << "x" << to.height);
    std::vector<uint8_t> small;
    shrink_keeping_ink(page.data(), width, height, small, to.width, to.height);
    ASSERT_EQ(small.size(), static_cast<size_t>(to.width) * to.height);
    const auto at = [&](int x, int y) { return small[static_cast<size_t>(y) * to.width + x]; };
    for (int x = 1; x + 1 < to.width; ++x) {
      EXPECT_EQ(at(x, 0), 3) << x;
      EXPECT_EQ(at(x, to.height - 1), 3) << x;
    }
    for (int y = 0; y < to.height; ++y) {
      EXPECT_EQ(at(0, y), 5) << y;
      EXPECT_EQ(at(to.width - 1, y), 5) << y;
    }
    EXPECT_EQ(at(803 * to.width / width, 601 * to.height / height), 9);
    EXPECT_EQ(std::count(small.begin(), small.end(), 0), static_cast<long>(to.width - 2) * (to.height - 2) - 1);
  }
}

TEST(WindowGeometry, LetterboxKeepsTheAspectAndCentres) {
  const struct {
    Extent shown, window;
    Box box;
  } cases[] = {
      {{640, 480}, {640, 480}, {0, 0, 640, 480}},
      {{640, 480}, {1920, 1080}, {320, 60, 1280, 960}},  // twice, black bands all round
      {{640, 480}, {1000, 480}, {180, 0, 640, 480}},     // wide window: bands left and right
      {{640, 480}, {320, 400}, {0, 80, 320, 240}},       // smaller: fits the width
      {{640, 480}, {600, 300}, {100, 0, 400, 300}},      // smaller: fits the height
      {{640, 480}, {0, 0}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const Box b = letterbox(c.shown, c.window);
    SCOPED_TRACE(::testing::Message() << c.window.width << "x" << c.window.height);
    EXPECT_EQ(b.x, c.box.x);
    EXPECT_EQ(b.y, c.box.y);
    EXPECT_EQ(b.width, c.box.width);
    EXPECT_EQ(b.height, c.box.height);
  }
}

Surface page_with(int marker) {
  Surface s;
  s.reset(640, 480);
  s.write_pixel(marker, 10, 7);
  return s;
}

TEST(PageHistory, RestoresEveryPageExactly) {
  PageHistory history;
  history.keep(page_with(1), 0x12);
  history.keep(page_with(2), 0x10);
  ASSERT_EQ(history.size(), 2u);
  Surface out;
  uint8_t mode = 0;
  ASSERT_TRUE(history.restore(1, out, mode));
  EXPECT_EQ(mode, 0x10);
  EXPECT_EQ(out.width(), 640);
  EXPECT_EQ(out.pixels(), page_with(2).pixels());
  ASSERT_TRUE(history.restore(0, out, mode));
  EXPECT_EQ(out.pixels(), page_with(1).pixels());
  EXPECT_FALSE(history.restore(2, out, mode));
}

TEST(PageHistory, KeepsOnlyTheLastPagesAndCountsTheDropped) {
  PageHistory history(3);
  for (int page = 1; page <= 5; ++page) history.keep(page_with(page), 0x12);
  EXPECT_EQ(history.size(), 3u);
  EXPECT_EQ(history.dropped(), 2u);
  Surface out;
  uint8_t mode = 0;
  ASSERT_TRUE(history.restore(0, out, mode));
  EXPECT_EQ(out.pixels(), page_with(3).pixels());  // the oldest kept is page 3
}

}  // namespace
}  // namespace penscope
