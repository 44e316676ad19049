// RF (HP-GL/2, with --hpgl2): raster patterns that FT 11 fills with, one screen pixel a cell.
#include <algorithm>

#include "commands/commands.h"

namespace penscope {

namespace {

constexpr int kPatterns = 8;
constexpr int kLargestSide = 255;

}  // namespace

void raster_fill_handler(Run& run) {
  auto& patterns = run.hpgl2_state.raster_patterns;
  double v;
  if (!get_val(run, v)) {
    patterns.fill(RasterPattern{});
    return;
  }
  const int index = truncate_to<int>(v);
  double w = 0, h = 0;
  const bool sized = get_val(run, w) && get_val(run, h);
  RasterPattern pattern;
  if (sized) {
    pattern.width = static_cast<int16_t>(std::max(std::min(truncate_to<int>(w), kLargestSide), 1));
    pattern.height = static_cast<int16_t>(std::max(std::min(truncate_to<int>(h), kLargestSide), 1));
    // Cells not given are the paper's.
    pattern.pens.assign(static_cast<size_t>(pattern.width) * static_cast<size_t>(pattern.height), 0);
    for (uint8_t& cell : pattern.pens) {
      if (!get_val(run, v)) break;
      cell = v >= 1 ? 1 : 0;
    }
  }
  while (get_val(run, v)) {
  }
  if (index < 1 || index > kPatterns) return;
  // An index alone, or without a size, is solid again.
  patterns[static_cast<size_t>(index - 1)] = sized ? std::move(pattern) : RasterPattern{};
}

}  // namespace penscope
