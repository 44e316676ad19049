// The lines a kernel is asked to draw, recorded in the world units active at each draw and
// before any clipping: shape tests count chords and check end points with it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/observer.h"

namespace penscope::testing {

struct RecordedLine {
  double x1, y1, x2, y2;
};

inline std::ostream& operator<<(std::ostream& out, const RecordedLine& l) {
  return out << "(" << l.x1 << "," << l.y1 << ")-(" << l.x2 << "," << l.y2 << ")";
}

// Records from construction to destruction, as the kernel's observer: the lines drawn with
// the pen down in a colour that shows, whether or not they reach the screen. Glyph strokes
// come as lines too.
class LineRecording final : public DrawingObserver {
 public:
  explicit LineRecording(Kernel& kernel) : kernel_(kernel) { kernel.gfx_set_observer(this); }
  ~LineRecording() override { kernel_.gfx_set_observer(nullptr); }
  LineRecording(const LineRecording&) = delete;
  LineRecording& operator=(const LineRecording&) = delete;

  const std::vector<RecordedLine>& lines() const { return lines_; }
  size_t size() const { return lines_.size(); }
  const RecordedLine& operator[](size_t i) const { return lines_[i]; }
  const RecordedLine& back() const { return lines_.back(); }
  void clear() { lines_.clear(); }

  void fill(const FilledArea&, const Rect&) override {}
  void stroke(const Stroke& s, const Rect&) override {
    double x1 = s.x1, y1 = s.y1, x2 = s.x2, y2 = s.y2;
    if (kernel_.rotates()) {
      kernel_.unrotate(x1, y1);
      kernel_.unrotate(x2, y2);
    }
    const GraphicsState& g = kernel_.state();
    auto world_x = [&g](double x) { return (x - g.origin_x) / g.scale_x + g.window_x_min; };
    auto world_y = [&g](double y) { return (y - g.origin_y) / g.scale_y + g.window_y_min; };
    lines_.push_back({world_x(x1), world_y(y1), world_x(x2), world_y(y2)});
  }

 private:
  Kernel& kernel_;
  std::vector<RecordedLine> lines_;
};

// The line runs from (x1, y1) to (x2, y2), each coordinate within `tolerance`.
inline ::testing::AssertionResult line_is(const RecordedLine& l, double x1, double y1, double x2, double y2,
                                          double tolerance = 1e-6) {
  const bool near = std::fabs(l.x1 - x1) <= tolerance && std::fabs(l.y1 - y1) <= tolerance &&
                    std::fabs(l.x2 - x2) <= tolerance && std::fabs(l.y2 - y2) <= tolerance;
  if (near) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << l << " is not (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
}

}  // namespace penscope::testing
