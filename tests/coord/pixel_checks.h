// What the coordinate and command tests share: pixel assertions (a horizontal or vertical
// run of one colour with blank pixels just beyond both ends, lit pixels outside a box, the
// lit runs along a row), a line across the paper, and the text of a fixture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace penscope::testing {

// A line across the whole A-size paper at plotter y = 3000 (screen row 291 on 640 x 480).
inline constexpr const char* kAcrossAt3000 = "PU0,3000;PD10300,3000;";

// Why the pixels from (c1, r1) to (c2, r2) are not all `colour`; empty when they are.
inline std::string off_colour(const Surface& s, int c1, int r1, int c2, int r2, uint8_t colour) {
  std::ostringstream why;
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c)
      if (s.pixel(c, r) != colour) why << " (" << c << "," << r << ")=" << int(s.pixel(c, r));
  return why.str();
}

inline bool lit_on_screen(const Surface& s, int c, int r) {
  return c >= 0 && r >= 0 && c < s.width() && r < s.height() && s.pixel(c, r) != 0;
}

// Every pixel of the axis-aligned span from (c1, r1) to (c2, r2) is `colour`.
inline ::testing::AssertionResult span(const TestRun& t, int c1, int r1, int c2, int r2, uint8_t colour) {
  const std::string why = off_colour(t.pc.surface(), c1, r1, c2, r2, colour);
  if (why.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "span (" << c1 << "," << r1 << ")-(" << c2 << "," << r2
                                       << ") not all " << int(colour) << ":" << why;
}

// Columns first..last of the screen row are all `colour`; the pixels just beyond are 0.
inline ::testing::AssertionResult row_run(const TestRun& t, int row, int first, int last, uint8_t colour) {
  const Surface& s = t.pc.surface();
  std::string why = off_colour(s, first, row, last, row, colour);
  if (lit_on_screen(s, first - 1, row)) why += " before-start lit";
  if (lit_on_screen(s, last + 1, row)) why += " after-end lit";
  if (why.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << row << " columns " << first << ".." << last << ":" << why;
}

// Rows first..last of the screen column are all `colour`; the pixels just beyond are 0.
inline ::testing::AssertionResult column_run(const TestRun& t, int column, int first, int last,
                                             uint8_t colour) {
  const Surface& s = t.pc.surface();
  std::string why = off_colour(s, column, first, column, last, colour);
  if (lit_on_screen(s, column, first - 1)) why += " before-start lit";
  if (lit_on_screen(s, column, last + 1)) why += " after-end lit";
  if (why.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "column " << column << " rows " << first << ".." << last << ":" << why;
}

// Lit pixels outside columns left..right and rows top..bottom (screen rows, top < bottom).
inline long lit_outside(const TestRun& t, int left, int top, int right, int bottom) {
  const Surface& s = t.pc.surface();
  long n = 0;
  for (int r = 0; r < s.height(); ++r)
    for (int c = 0; c < s.width(); ++c)
      if (s.pixel(c, r) != 0 && (c < left || c > right || r < top || r > bottom)) ++n;
  return n;
}

// The text of a plot under tests/fixtures.
inline std::string read_fixture(const std::string& name) { return read_file(fixture_path(name)); }

// The runs of lit pixels along one screen row, as {first column, last column}.
inline std::vector<std::pair<int, int>> lit_runs(const TestRun& t, int row) {
  const Surface& s = t.pc.surface();
  std::vector<std::pair<int, int>> runs;
  for (int c = 0; c < s.width(); ++c) {
    if (s.pixel(c, row) == 0) continue;
    if (!runs.empty() && runs.back().second == c - 1)
      runs.back().second = c;
    else
      runs.emplace_back(c, c);
  }
  return runs;
}

}  // namespace penscope::testing
