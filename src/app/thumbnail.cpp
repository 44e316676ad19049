// --thumbnail=S: one small picture of a plot, as file managers show it. The drawing is
// fitted to a virtual display of its own proportions, so no side is wasted on margins.
#include <algorithm>
#include <cmath>

#include "app/options.h"
#include "app/page_files.h"

namespace penscope {

Extent thumbnail_size(const Sides& drawing, int side) {
  const auto shorter = [side](double ratio) {
    // A ratio that is not a number (a drawing of no size) gives a square.
    const double pixels = std::isfinite(ratio) ? std::round(side * ratio) : side;
    return static_cast<int>(std::clamp(pixels, double{kThumbnailMinSide}, double(side)));
  };
  if (drawing.width >= drawing.height) return {side, shorter(drawing.height / drawing.width)};
  return {shorter(drawing.width / drawing.height), side};
}

}  // namespace penscope

namespace penscope {

bool ThumbnailPage::take(const Surface& surface, uint8_t bios_mode) {
  if (taken_) return true;
  if (!pages_.contains(++page_) || is_blank(surface)) return false;
  taken_ = true;
  png_.plot_finished(surface, bios_mode);
  return true;
}

bool ThumbnailPage::plot_finished(const Surface& surface, uint8_t bios_mode) {
  take(surface, bios_mode);
  return !png_.stopped();
}

}  // namespace penscope
