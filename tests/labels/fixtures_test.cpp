// Whole plots with text, on A size and the VGA 640 x 480 mode, checked against pixels worked
// out by hand from the plotter-to-screen mapping (plotter x 10300 and y 7650 span 207.0588
// and 160 normalised units; 639 / 220 and 479 / 160 pixels per unit), the label-origin
// offsets, the glyph vertex lists and the line drawer. Pens 1, 2 and 3 draw in colours 15,
// 14 and 13.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "coord/pixel_checks.h"
#include "support/test_support.h"

namespace penscope::testing {
namespace {

using Runs = std::vector<std::pair<int, int>>;

// The runs of lit pixels down one screen column, as {first row, last row}.
Runs lit_column_runs(const TestRun& t, int column) {
  Runs runs;
  for (int r = 0; r < 480; ++r) {
    if (t.pixel(column, r) == 0) continue;
    if (!runs.empty() && runs.back().second == r - 1)
      runs.back().second = r;
    else
      runs.push_back({r, r});
  }
  return runs;
}

std::map<int, long> colour_counts(const TestRun& t) {
  std::map<int, long> counts;
  for (uint8_t p : t.pc.surface().pixels())
    if (p) ++counts[p];
  return counts;
}

TEST(LabelFixtures, TitleBlock) {
  // Frame from (6000, 500) to (10000, 2000): columns 350..584, rows 448..354, split at row
  // 401 and, above it, at column 467. "TITLE" and "REV A" are centred on the upper cells
  // (LO 15 at columns 409 and 526, row 377); "DRAWN BY PENSCOPE" starts at column 362 with
  // its font height on row 424 (LO 12).
  TestRun t(read_fixture("labels_title_block.hpgl"));
  t.go();
  ASSERT_EQ(t.out_text(), "");

  EXPECT_TRUE(row_run(t, 448, 350, 584, 15));
  EXPECT_EQ(lit_column_runs(t, 467), (Runs{{354, 401}, {448, 448}}));

  // The top of the capitals: T's bar, I, T, L's stem, E; then R, E, V, A.
  EXPECT_EQ(lit_runs(t, 373), (Runs{{350, 350}, {384, 392}, {396, 401}, {405, 413}, {415, 415}, {426, 434},
                                    {467, 467}, {501, 507}, {511, 519}, {522, 522}, {529, 529}, {545, 548},
                                    {584, 584}}));
  // The baseline: T's stem, I's foot, T, L's foot, E; R's legs, E, V's point, A's legs.
  EXPECT_EQ(lit_runs(t, 382), (Runs{{350, 350}, {388, 388}, {396, 401}, {409, 409}, {415, 423}, {426, 434},
                                    {467, 467}, {501, 501}, {508, 508}, {511, 519}, {526, 526}, {543, 543},
                                    {551, 551}, {584, 584}}));
  // A's cross bar in "REV A".
  EXPECT_TRUE(row_run(t, 378, 543, 551, 14));
  // The stems of T and L, from the frame's top through the lower text to its bottom.
  EXPECT_EQ(lit_column_runs(t, 388), (Runs{{354, 354}, {373, 382}, {401, 401}, {425, 428}, {448, 448}}));
  EXPECT_EQ(lit_column_runs(t, 415), (Runs{{354, 354}, {373, 382}, {401, 401}, {425, 428}, {448, 448}}));
  // "DRAWN BY PENSCOPE": D's stem, and the tops of its letters.
  EXPECT_TRUE(span(t, 363, 421, 363, 428, 13));
  EXPECT_EQ(lit_runs(t, 421), (Runs{{350, 350}, {363, 366}, {370, 374}, {379, 380}, {384, 384}, {389, 389},
                                    {391, 391}, {396, 396}, {405, 409}, {412, 412}, {417, 417}, {426, 430},
                                    {433, 438}, {440, 440}, {445, 445}, {448, 452}, {456, 458}, {463, 465},
                                    {468, 473}, {475, 480}, {584, 584}}));

  EXPECT_EQ(lit_outside(t, 350, 354, 584, 448), 0);
  EXPECT_EQ(colour_counts(t), (std::map<int, long>{{13, 303}, {14, 213}, {15, 935}}));
}

TEST(LabelFixtures, LabelledAxes) {
  // Axes from (1500, 1500): column 88, row 385. X ticks every 2000 down to row 391 at
  // columns 88, 204, 321, 438, 555, numbered below (LO 16: centred, top on the point);
  // y ticks left to column 82 at rows 385, 291, 197, 103, numbered to their left (LO 18:
  // right-aligned, middle on the point). "DEPTH (m)" runs upward (DI 0,1, LO 14).
  TestRun t(read_fixture("labels_axis.hpgl"));
  t.go();
  ASSERT_EQ(t.out_text(), "");

  EXPECT_EQ(lit_runs(t, 391), (Runs{{88, 88}, {204, 204}, {321, 321}, {438, 438}, {555, 555}}));
  // The tops of 0, 20, 40, 60 and 80, each centred under its tick.
  EXPECT_EQ(lit_runs(t, 397), (Runs{{87, 89}, {201, 202}, {206, 208}, {319, 319}, {323, 325}, {435, 437},
                                    {440, 442}, {551, 553}, {556, 559}}));
  EXPECT_EQ(lit_runs(t, 401), (Runs{{87, 89}, {200, 204}, {206, 208}, {319, 319}, {323, 325}, {434, 436},
                                    {440, 442}, {551, 553}, {557, 558}}));
  // The y labels end at column 78, their middles on their ticks' rows: "0" beside the x
  // axis, "5" beside its tick.
  EXPECT_EQ(lit_runs(t, 385), (Runs{{74, 74}, {77, 78}, {82, 555}}));
  EXPECT_EQ(lit_runs(t, 291), (Runs{{74, 77}, {82, 88}}));
  EXPECT_EQ(lit_column_runs(t, 78), (Runs{{101, 101}, {105, 105}, {196, 199}, {289, 289}, {292, 293}, {384, 386}}));
  // The upward title: letters stacked along column 33, centred on row 229.
  EXPECT_EQ(lit_column_runs(t, 33), (Runs{{191, 191}, {198, 198}, {201, 202}, {205, 205}, {212, 212}, {225, 232},
                                          {238, 238}, {244, 250}, {255, 259}, {261, 261}, {268, 268}}));
  EXPECT_EQ(lit_runs(t, 430), (Runs{{290, 290}, {299, 299}, {305, 305}, {308, 308}, {311, 311}, {313, 318},
                                    {333, 333}, {340, 340}, {353, 353}}));

  EXPECT_EQ(colour_counts(t), (std::map<int, long>{{13, 277}, {14, 206}, {15, 835}}));
}

TEST(LabelFixtures, SymbolModeOnAPolyline) {
  // SM* marks every point of PU1000,1000;PD3000,3000,5000,1000,7000,3000 (columns 58, 175,
  // 292, 409; rows 416, 291) with an asterisk centred on it; SMX marks a lone PA point at
  // (467, 354) in pen 2. The asterisk's upright stroke spans rows r - 4 .. r + 6.
  TestRun t(read_fixture("labels_symbols.hpgl"));
  t.go();
  ASSERT_EQ(t.out_text(), "");

  EXPECT_EQ(lit_column_runs(t, 58), (Runs{{412, 422}}));
  EXPECT_EQ(lit_column_runs(t, 175), (Runs{{287, 297}}));
  EXPECT_EQ(lit_column_runs(t, 292), (Runs{{412, 422}}));
  EXPECT_EQ(lit_column_runs(t, 409), (Runs{{287, 297}}));
  // The arms of the asterisks, with the polyline passing through.
  EXPECT_EQ(lit_runs(t, 289), (Runs{{170, 170}, {175, 175}, {180, 180}, {403, 403}, {409, 409}, {414, 414}}));
  EXPECT_EQ(lit_runs(t, 414), (Runs{{53, 53}, {58, 58}, {60, 60}, {64, 64}, {287, 287}, {290, 290}, {292, 292},
                                    {294, 294}, {297, 297}}));
  // The X: its crossing at the point, in pen 2, with nothing drawn to it.
  EXPECT_TRUE(span(t, 467, 354, 467, 355, 14));
  EXPECT_EQ(lit_runs(t, 354), (Runs{{116, 116}, {234, 234}, {350, 350}, {467, 467}}));

  // The pen ends where the polyline did, not beside the last marker.
  EXPECT_NEAR(t.run.plotter.last_position.x, 8000, 1e-9);
  EXPECT_NEAR(t.run.plotter.last_position.y, 2000, 1e-9);
  EXPECT_EQ(colour_counts(t), (std::map<int, long>{{14, 26}, {15, 492}}));
}

}  // namespace
}  // namespace penscope::testing
