// --pages' ranges and --thumbnail's picture sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace penscope {
namespace {

// A parsed range never reports every_page; only the default-constructed one on the last lines
// does, and it holds pages as high as 10000.
TEST(PageRange, HoldsThePagesItNames) {
  const struct Case {
    const char* text;
    std::vector<int> in, out;
    // The highest page the text names, not the last one written: "5-7,1" gives 7, and "3-" gives
    // its start, 3, since an open end names no page.
    int last_named;
  } cases[] = {
      {"1", {1}, {0, 2, 3}, 1},
      {"2-4", {2, 3, 4}, {1, 5}, 4},
      {"3-", {3, 4, 2147483647}, {1, 2}, 3},
      {"1,3,5-7", {1, 3, 5, 6, 7}, {2, 4, 8}, 7},
      {"5-7,1", {1, 5, 7}, {2, 8}, 7},
      {"4-4,2-", {2, 3, 4, 9}, {1}, 4},
  };
  for (const Case& c : cases) {
    const std::optional<PageRange> range = PageRange::parse(c.text);
    ASSERT_TRUE(range) << c.text;
    EXPECT_FALSE(range->every_page());
    EXPECT_EQ(range->text(), c.text);
    // An open end reaches the largest int: "3-" holds page 2147483647.
    for (int page : c.in) EXPECT_TRUE(range->contains(page)) << c.text << " " << page;
    for (int page : c.out) EXPECT_FALSE(range->contains(page)) << c.text << " " << page;
    EXPECT_EQ(range->last_named(), c.last_named) << c.text;
  }
  const PageRange every;
  EXPECT_TRUE(every.every_page() && every.contains(1) && every.contains(10000));
}

TEST(PageRange, RefusesWhatIsNoRange) {
  // Refused: page 0, a missing start, a reversed pair, empty parts between commas, spaces, signs,
  // fractions and numbers past the largest int.
  for (const char* text : {"", "0", "-", "-3", "4-2", "1,", ",1", "1,,2", "a", "1-b", "2 ", " 2", "1.5", "+1", "1--3",
                           "99999999999", "1-99999999999"})
    EXPECT_FALSE(PageRange::parse(text)) << "'" << text << "'";
}

TEST(ThumbnailSize, TheLongerSideIsTheSizeAndTheShapeIsKept) {
  const struct Case {
    Sides drawing;
    int side;
    int width, height;
  } cases[] = {
      {{8320, 2320}, 256, 256, 71},   // 71.38
      {{2320, 8320}, 256, 71, 256},
      {{1000, 1000}, 128, 128, 128},
      {{1000, 999}, 128, 128, 128},   // 127.87 rounds up
      {{1e6, 1}, 256, 256, kThumbnailMinSide},  // a line: no thinner than the least side
      {{0, 0}, 64, 64, 64},
  };
  // The longer side becomes `side` and the shorter is scaled and rounded to nearest: 2320 x 256 /
  // 8320 = 71.38 gives 71. A drawing of no size comes out square.
  for (const Case& c : cases) {
    const Extent size = thumbnail_size(c.drawing, c.side);
    EXPECT_EQ(size.width, c.width) << c.drawing.width << " x " << c.drawing.height;
    EXPECT_EQ(size.height, c.height) << c.drawing.width << " x " << c.drawing.height;
  }
}

}  // namespace
}  // namespace penscope
