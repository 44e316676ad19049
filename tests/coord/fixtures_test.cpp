// Whole plots of the coordinate system, checked against pixels worked out by hand for A
// size on the VGA 640 x 480 mode.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "coord/pixel_checks.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

TEST(Fixtures, ScaledGrid) {
  // SC0,10,0,10: user x i is plotter 250 + 1000 i, user y j is plotter 279 + 720 j.
  const int columns[] = {15, 73, 131, 190, 248, 307, 365, 423, 482, 540, 598};
  const int rows[] = {462, 371, 281, 191, 101, 11};  // y = 0, 2, 4, 6, 8, 10
  TestRun t(read_fixture("coord_scaled_grid.hpgl"));
  t.go();
  ASSERT_EQ(t.out_text(), "");

  // Pen 3 (colour 13) drew the rows last, over the pen 1 columns (colour 15).
  for (int row : rows) EXPECT_TRUE(row_run(t, row, 15, 598, 13)) << row;
  for (int column : columns)
    for (int k = 0; k + 1 < 6; ++k)
      EXPECT_TRUE(span(t, column, rows[k + 1] + 1, column, rows[k] - 1, 15)) << column;

  std::vector<std::pair<int, int>> expected;
  for (int column : columns) expected.emplace_back(column, column);
  EXPECT_EQ(lit_runs(t, 300), expected);

  EXPECT_EQ(lit_outside(t, 15, 11, 598, 462), 0);
  EXPECT_EQ(t.lit_pixels(), 11 * 452 + 6 * 584 - 66);
}

TEST(Fixtures, ClippedStar) {
  // Eight spokes from (5000, 3500), each 4000 plotter units long, through
  // IW3000,2000,7000,5000: columns 175..409 and rows 166..354 on the screen.
  TestRun t(read_fixture("coord_clipped_star.hpgl"));
  t.go();
  ASSERT_EQ(t.out_text(), "");
  const PixelBox& box = t.run.plotter.iw_pixel_box;
  EXPECT_EQ(box.left, 175);
  EXPECT_EQ(box.right, 409);
  EXPECT_EQ(box.bottom, 479 - 354);
  EXPECT_EQ(box.top, 479 - 166);

  EXPECT_EQ(lit_outside(t, 175, 166, 409, 354), 0);
  EXPECT_TRUE(row_run(t, 260, 175, 409, 15));
  EXPECT_TRUE(column_run(t, 292, 166, 354, 15));
  // The diagonals leave through the top and bottom edges, 1500 units either side.
  for (auto [column, row] : {std::pair{380, 166}, {204, 166}, {204, 354}, {380, 354}})
    EXPECT_EQ(t.pixel(column, row), 15) << column << "," << row;
  // Two 118-pixel and six 95-pixel spokes sharing the centre pixel.
  EXPECT_EQ(t.lit_pixels(), 2 * 118 + 6 * 95 - 7);
}

}  // namespace
}  // namespace penscope::testing
