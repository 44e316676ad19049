// The progress line's text: the share of the input read, or the bytes where no size is known.
#include <gtest/gtest.h>

#include "app/live_views.h"

namespace penscope {
namespace {

TEST(ProgressLine, SaysHowFarThePlotHasCome) {
  const struct Case {
    uint64_t read;
    std::optional<uint64_t> size;
    int page;
    const char* text;
  } cases[] = {
      {0, 1000, 1, "big.hpgl: 0 %, page 1"},
      {455, 1000, 3, "big.hpgl: 45 %, page 3"},
      {1000, 1000, 7, "big.hpgl: 99 %, page 7"},  // 100 % only once it has ended: then the line is gone
      {1500, 1000, 7, "big.hpgl: 99 %, page 7"},  // a file that grew while it was read
      {12'345'678, std::nullopt, 2, "big.hpgl: 12.3 MB read, page 2"},
      {65536, 0, 1, "big.hpgl: 0.1 MB read, page 1"},  // an empty size says nothing of the share
      {250, 1000, 0, "big.hpgl: measuring the pages, 25 %"},
  };
  for (const Case& c : cases) EXPECT_EQ(progress_text("big.hpgl", c.read, c.size, c.page), c.text);
}

}  // namespace
}  // namespace penscope
