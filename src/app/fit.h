// --fit: each page measured by a first reading and shown through a transform fitted to it.
#pragma once

#include <cstdio>
#include <optional>
#include <vector>

#include "app/options.h"
#include "gfx/device.h"
#include "gfx/observer.h"
#include "interp/interp.h"
#include "platform/page_sink.h"
#include "platform/pc.h"

namespace penscope {

class ProgressLine;
struct PreviewSettings;

// --fit's margin on each side of the drawing, as a share of its larger side: the same on a
// fitted picture and a fitted vector page.
constexpr double kFitMarginShare = 0.02;

// ---- Fitting each page to the screen: --fit (fit.cpp) ----

// The extent of what one page draws, in normalised units.
struct PageExtent {
  bool inked = false;
  Rect extent;
};

// The extent of what a page draws, from the strokes and areas the kernel is given: a line
// within the clip (only a window the plot set), a wide pen's ends with the pen round them,
// an area's vertices. What only erases shows nothing on an empty page.
class PageMeasure final : public DrawingObserver {
 public:
  void stroke(const Stroke& s, const Rect& clip) override;
  void fill(const FilledArea& area, const Rect& clip) override;
  // Each page, as the kernel ends it, goes to pages().
  void page_end() override { pages_.push_back(take()); }
  // What the page drew since the last take.
  PageExtent take();
  std::vector<PageExtent>& pages() { return pages_; }

 private:
  void take_box(Rect box, const Rect& clip);
  void extend(double x, double y);

  PageExtent page_;
  std::vector<PageExtent> pages_;
};

// The frame that shows a page's drawing whole on the run's screen: its extent plus a margin
// of 2 % of its larger side all round, one scale in plotter units on both axes (as the
// screen shows its pixels), centred. A page that draws nothing gets the paper's own mapping.
DeviceTransform fitted_frame(const PageExtent& page, const Run& run);

// --fit's two readings of one plot. The first, silent and without a screen, measures every
// page; the second shows each page through its own fitted frame, passing the pages on.
// A plot file is read again by its name; standard input (or a pipe or a device) is first
// copied to a temporary file whose name is removed as soon as it is made, so none is ever
// left behind.
class PageFitter final : public PageSink {
 public:
  // The first reading; options.plotter_input then holds the plot for the second. False
  // (after saying why) when the plot could not be kept for a second reading. `progress`
  // (may be null) follows the reading.
  bool measure(ViewerOptions& options, const PreviewSettings& settings, Clock& clock, ProgressLine* progress);
  // The first reading itself, of a plot already at hand, its messages going to `silent`.
  // For a thumbnail of one of `thumbnail`'s pages it stops at the first of them that draws.
  void measure_plot(PlotInput& input, const ViewerOptions& options, AdapterKind adapter, int max_pages,
                    std::FILE* silent, Clock& clock, const PageRange* thumbnail = nullptr);
  // What the first reading found page `index` (from 0) to draw; null past its last page.
  const PageExtent* measured_page(size_t index) const {
    return index < measured_.size() ? &measured_[index] : nullptr;
  }
  // What the fitted frame of that page shows, in plotter units; none when none of them draws.
  const std::optional<Sides>& thumbnail_sides() const { return thumbnail_sides_; }
  // Errno of a failed read while copying the plot (what was read is still shown); 0: none.
  int copy_error() const { return copy_error_; }

  // The second reading: pages go on to `pages`; begin() puts page 1's frame on the run
  // after start-up.
  void show_on(PageSink& pages) { pages_ = &pages; }
  void begin(Run& run);
  bool page_finished(const Surface& surface, uint8_t bios_mode) override;
  bool plot_finished(const Surface& surface, uint8_t bios_mode) override;
  bool drawing(const Surface& surface, uint8_t bios_mode) override;

 private:
  void show_page(size_t index);

  std::vector<PageExtent> measured_;
  std::optional<Sides> thumbnail_sides_;
  int copy_error_ = 0;
  PageSink* pages_ = nullptr;
  Run* run_ = nullptr;
  size_t page_ = 0;
  DeviceTransform frame_;
};

}  // namespace penscope
