// Whole plots of lines, pens and line types, checked against pixels worked out by hand
// for A size on the VGA 640 x 480 mode.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "coord/pixel_checks.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

TEST(Fixtures, HouseInFourPens) {
  // Walls x 2000..6000 (columns 117..350), y 1000..4000 (rows 416..229); roof apex
  // (4000, 6000) at (234, 103); door pen 3, window pen 4, walls pen 1, roof pen 2 last.
  TestRun t(read_fixture("commands_house.hpgl"));
  t.go();
  ASSERT_EQ(t.out_text(), "");

  EXPECT_TRUE(row_run(t, 416, 117, 350, 15));
  EXPECT_TRUE(span(t, 118, 229, 349, 229, 15));
  EXPECT_TRUE(span(t, 117, 230, 117, 416, 15));
  EXPECT_TRUE(span(t, 350, 230, 350, 416, 15));

  EXPECT_TRUE(span(t, 204, 322, 263, 322, 13));  // door, standing on the wall line
  EXPECT_TRUE(span(t, 204, 323, 204, 415, 13));
  EXPECT_TRUE(span(t, 263, 323, 263, 415, 13));

  EXPECT_TRUE(span(t, 146, 260, 175, 260, 12));  // window
  EXPECT_TRUE(span(t, 146, 291, 175, 291, 12));
  EXPECT_TRUE(span(t, 146, 261, 146, 290, 12));
  EXPECT_TRUE(span(t, 175, 261, 175, 290, 12));

  // The roof covers the wall corners it starts and ends on.
  for (auto [column, row] : {std::pair{117, 229}, {144, 200}, {176, 166}, {209, 130}, {234, 103},
                             {259, 130}, {292, 166}, {323, 200}, {350, 229}})
    EXPECT_EQ(t.pixel(column, row), 14) << column << "," << row;
  // Both roof lines are steeper than 45 degrees on the screen: one pixel per row each.
  for (int row = 104; row < 229; ++row) {
    int left = 0, right = 0;
    for (int column = 117; column <= 350; ++column)
      if (t.pixel(column, row) == 14) ++(column < 234 ? left : right);
    EXPECT_EQ(left, 1) << row;
    EXPECT_EQ(right, 1) << row;
  }

  EXPECT_EQ(lit_outside(t, 117, 103, 350, 416), 0);
  std::map<int, long> colours;
  for (uint8_t p : t.pc.surface().pixels())
    if (p) ++colours[p];
  EXPECT_EQ(colours, (std::map<int, long>{{12, 120}, {13, 246}, {14, 253}, {15, 838}}));
}

TEST(Fixtures, EveryLineType) {
  // Lines from x 1000 to 9000 (columns 58..526), one per type; dash and gap lengths in
  // pixel columns are the table's default units x 1.6 x 639 / 220, truncated.
  struct Row {
    const char* type;
    int row;
    std::vector<std::pair<int, int>> first_runs;
    std::pair<int, int> last_run;
    long lit;
  } rows[] = {
      {"LT", 72, {{58, 526}}, {58, 526}, 469},
      {"LT0", 103, {{526, 526}}, {526, 526}, 1},
      {"LT1", 135, {{58, 61}, {81, 84}, {104, 107}}, {518, 521}, 84},               // 3 / 20
      {"LT2", 166, {{58, 62}, {75, 79}, {92, 96}}, {517, 521}, 140},                // 4 / 13
      {"LT3", 197, {{58, 71}, {80, 93}, {102, 115}}, {520, 526}, 301},              // 13 / 9
      {"LT4", 229, {{58, 71}, {80, 86}, {95, 108}}, {524, 526}, 269},               // 13 / 9 / 6 / 9
      {"LT5", 260, {{58, 69}, {78, 83}, {92, 103}}, {520, 525}, 252},               // 11 / 9 / 5 / 9
      {"LT6", 291, {{58, 62}, {71, 75}, {84, 96}}, {507, 519}, 230},                // 4 / 9 / 4 / 9 / 12 / 9
      {"LT3,10", 322, {{58, 84}, {103, 129}, {148, 174}}, {508, 526}, 289},         // 26 / 19
  };
  TestRun t(read_fixture("commands_line_types.hpgl"));
  t.go();
  ASSERT_EQ(t.out_text(), "");
  long total = 0;
  for (const Row& r : rows) {
    auto runs = lit_runs(t, r.row);
    if (!runs.empty() && runs.front().first == 29) runs.erase(runs.begin());  // the upright line
    ASSERT_GE(runs.size(), r.first_runs.size()) << r.type;
    EXPECT_EQ(std::vector(runs.begin(), runs.begin() + static_cast<long>(r.first_runs.size())), r.first_runs)
        << r.type;
    EXPECT_EQ(runs.back(), r.last_run) << r.type;
    long lit = 0;
    for (auto [first, last] : runs) lit += last - first + 1;
    EXPECT_EQ(lit, r.lit) << r.type;
    total += lit;
  }
  // LT3 upward at x 500 (column 29) from y 1000 to 7000 (rows 416..41): 13 rows on,
  // 10 apart (2.9 and 2.1 default units x 1.6 x 479 / 160), restarting at the bottom.
  EXPECT_TRUE(span(t, 29, 403, 29, 416, 15));
  EXPECT_EQ(t.pixel(29, 402), 0);
  EXPECT_EQ(t.pixel(29, 394), 0);
  EXPECT_TRUE(span(t, 29, 380, 29, 393, 15));
  EXPECT_TRUE(span(t, 29, 41, 29, 48, 15));
  EXPECT_EQ(t.pixel(29, 40), 0);
  EXPECT_EQ(t.lit_pixels(), total + 232);
}

}  // namespace
}  // namespace penscope::testing
