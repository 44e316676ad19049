// --fit: every page shows all that it draws. A first reading of the plot, observed and drawn
// nowhere, finds each page's extent; the second reading shows each page through a device
// transform fitted to that extent.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/fit.h"
#include "app/live_views.h"
#include "app/options.h"
#include "app/temporary_files.h"
#include "coord/coord.h"
#include "labels/labels.h"

namespace penscope {
namespace {

// A drawing smaller than one plotter unit (a single point) is shown in a square of this
// side, in plotter units (1 cm), with the drawing in its middle.
constexpr double kPointViewSide = 400;

// Collects each page's extent from the measure as the page ends. A plot with more pages
// than the limit is measured only that far: the second reading stops there too. For a
// thumbnail, the measuring stops at the first page asked for that draws anything.
class MeasuredPages final : public PageSink {
 public:
  MeasuredPages(const std::vector<PageExtent>& pages, size_t max_pages, const PageRange* thumbnail)
      : pages_(pages), max_pages_(max_pages), thumbnail_(thumbnail) {}

  // The kernel ended the page, and the measure took it, just before.
  bool page_finished(const Surface&, uint8_t) override {
    if (thumbnail_ && pages_.back().inked && thumbnail_->contains(static_cast<int>(pages_.size()))) return false;
    return pages_.size() <= max_pages_;
  }
  bool plot_finished(const Surface&, uint8_t) override { return true; }

 private:
  const std::vector<PageExtent>& pages_;
  size_t max_pages_;
  const PageRange* thumbnail_;
};


bool is_regular_file(const std::string& name) {
  struct stat st {};
  return !name.empty() && stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// What a fitted frame shows of a page, in plotter units: its drawing and the margin round it.
struct FittedSides {
  double width, height;
  double ndc_per_plu_x, ndc_per_plu_y;  // normalised units per plotter unit
};

// None for a page that draws nothing, or on paper that no double can scale.
std::optional<FittedSides> fitted_sides(const PageExtent& page, const Run& run) {
  if (!page.inked) return std::nullopt;
  const std::optional<NdcPerPlotterUnit> scale = ndc_per_plotter_unit(run);
  if (!scale) return std::nullopt;
  const double ndc_per_plu_x = scale->x, ndc_per_plu_y = scale->y;

  const Rect& e = page.extent;
  double width = (e.x_max - e.x_min) / ndc_per_plu_x;
  double height = (e.y_max - e.y_min) / ndc_per_plu_y;
  const double larger = std::max(width, height);
  double margin = kFitMarginShare * larger;
  if (!(larger >= 1)) {
    width = height = kPointViewSide;
    margin = 0;
  }
  return FittedSides{width + 2 * margin, height + 2 * margin, ndc_per_plu_x, ndc_per_plu_y};
}

}  // namespace

void PageMeasure::stroke(const Stroke& s, const Rect& clip) {
  double x1 = s.x1, y1 = s.y1, x2 = s.x2, y2 = s.y2;
  const bool end_only = s.dashes.line_style == 2;
  // Most lines lie within the clip, which then leaves them as they are.
  const bool within = inside(clip, x1, y1) && inside(clip, x2, y2);
  if (s.ink.wide) {
    // The line's ends with the pen round them, whatever width it comes to on the screen.
    if (s.ink.colour < 0 || !(within || clip_to(clip, x1, y1, x2, y2))) return;
    const double rx = s.ink.radius_x, ry = s.ink.radius_y;
    if (!end_only) take_box({x1 - rx, x1 + rx, y1 - ry, y1 + ry}, clip);
    take_box({x2 - rx, x2 + rx, y2 - ry, y2 + ry}, clip);
    return;
  }
  if (!(within || clip_to(clip, x1, y1, x2, y2)) || s.ink.colour < 0) return;
  if (!end_only) extend(x1, y1);
  extend(x2, y2);
}

void PageMeasure::fill(const FilledArea& area, const Rect& clip) {
  // What a fill could cover: the box of its vertices.
  if (area.paint.colour < 0) return;
  Rect box{INFINITY, -INFINITY, INFINITY, -INFINITY};
  for (size_t i = 0; i < area.count; ++i) {
    const PolygonVertex& v = area.vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
    box = {std::min(box.x_min, v.x), std::max(box.x_max, v.x), std::min(box.y_min, v.y), std::max(box.y_max, v.y)};
  }
  take_box(box, clip);
}

PageExtent PageMeasure::take() {
  const PageExtent page = page_;
  page_.inked = false;
  return page;
}

void PageMeasure::take_box(Rect box, const Rect& clip) {
  box = {std::max(box.x_min, clip.x_min), std::min(box.x_max, clip.x_max), std::max(box.y_min, clip.y_min),
         std::min(box.y_max, clip.y_max)};
  if (!(box.x_min <= box.x_max && box.y_min <= box.y_max)) return;
  extend(box.x_min, box.y_min);
  extend(box.x_max, box.y_max);
}

void PageMeasure::extend(double x, double y) {
  Rect& e = page_.extent;
  if (!page_.inked) {
    e = {x, x, y, y};
    page_.inked = true;
    return;
  }
  e = {std::min(e.x_min, x), std::max(e.x_max, x), std::min(e.y_min, y), std::max(e.y_max, y)};
}

DeviceTransform fitted_frame(const PageExtent& page, const Run& run) {
  const GraphicsState& g = run.kernel.state();
  // The paper's own mapping: the screen stands for the normalised space.
  const DeviceTransform paper = run.kernel.screen_device();
  const std::optional<FittedSides> sides = fitted_sides(page, run);
  if (!sides) return paper;
  const Rect& e = page.extent;
  const double view_width = sides->width, view_height = sides->height;
  const double ndc_per_plu_x = sides->ndc_per_plu_x, ndc_per_plu_y = sides->ndc_per_plu_y;

  // A pixel's height over its width as the mode shows it (pHYs counts pixels per unit).
  const BiosModeInfo& mode = bios_mode_info(g.bios_mode);
  const double pixel_aspect = static_cast<double>(mode.phys_x) / mode.phys_y;
  // Extents that no double can scale (a plot of astronomic coordinates) keep the paper.
  const std::optional<DeviceTransform> v =
      square_frame({view_width, view_height, e.x_min / 2 + e.x_max / 2, e.y_min / 2 + e.y_max / 2,
                    {ndc_per_plu_x, ndc_per_plu_y}, static_cast<double>(g.device_x_max),
                    static_cast<double>(g.device_y_max), pixel_aspect});
  return v ? *v : paper;
}

bool PageFitter::measure(ViewerOptions& options, const PreviewSettings& settings, Clock& clock,
                         ProgressLine* progress) {
  // The bytes of the second reading: the file again, or a copy of what cannot be read twice.
  std::unique_ptr<PlotInput> first;
  std::FILE* copy = nullptr;
  if (is_regular_file(options.file_name)) {
    first = open_plot_file(options.file_name);
  } else {
    copy = copy_to_temporary_file(options.plotter_input->stream(), copy_error_);
    if (!copy) {
      std::fprintf(settings.console.err, "penscope: --fit cannot keep a copy of %s: %s\n",
                   options.file_name.empty() ? "standard input" : options.file_name.c_str(), std::strerror(errno));
      return false;
    }
    first = std::make_unique<PlotInput>(copy, false);
    options.plotter_input = std::make_unique<PlotInput>(copy);  // rewound after the first reading
  }
  if (!first) {
    std::fprintf(settings.console.err, "penscope: --fit cannot read %s a second time\n", options.file_name.c_str());
    return false;
  }

  std::FILE* silent = discarding_stream();
  if (!silent) {
    std::fprintf(settings.console.err, "penscope: --fit: %s\n", std::strerror(errno));
    return false;
  }
  const PageRange* thumbnail = settings.thumbnail_side > 0 ? &settings.pages : nullptr;
  if (progress) progress->follow(*first, 0);
  measure_plot(*first, options, settings.adapter, settings.max_pages, silent, clock, thumbnail);
  if (progress) progress->unfollow();
  first.reset();
  std::fclose(silent);
  if (copy) std::rewind(copy);
  return true;
}

void PageFitter::measure_plot(PlotInput& input, const ViewerOptions& options, AdapterKind adapter, int max_pages,
                              std::FILE* silent, Clock& clock, const PageRange* thumbnail) {
  measured_.clear();
  thumbnail_sides_.reset();
  PcPlatform pc(adapter);
  pc.keep_no_screen();
  PageMeasure measure;
  MeasuredPages pages(measure.pages(), static_cast<size_t>(max_pages), thumbnail);
  Interpreter plot(input, pc, clock, {silent, silent}, &pages);
  // A plot that cannot start (no display) measures nothing; the second reading says why.
  if (!plot.start(options)) return;
  plot.kernel.gfx_set_observer(&measure, false);
  // No pixels at all: curves are flattened by normalised units alone.
  set_device(plot.run, DeviceTransform{}, ClipLimits::window_only);
  plot.read();  // ends the last page
  measured_ = std::move(measure.pages());
  if (!thumbnail) return;
  for (size_t i = 0; i < measured_.size() && !thumbnail_sides_; ++i) {
    if (!thumbnail->contains(static_cast<int>(i) + 1)) continue;
    if (const std::optional<FittedSides> sides = fitted_sides(measured_[i], plot.run))
      thumbnail_sides_ = Sides{sides->width, sides->height};
  }
}

void PageFitter::begin(Run& run) {
  run_ = &run;
  show_page(0);
}

void PageFitter::show_page(size_t index) {
  page_ = index;
  frame_ = fitted_frame(index < measured_.size() ? measured_[index] : PageExtent{}, *run_);
  set_device(*run_, frame_, ClipLimits::window_only);
}

bool PageFitter::page_finished(const Surface& surface, uint8_t bios_mode) {
  const bool more = pages_->page_finished(surface, bios_mode);
  show_page(page_ + 1);
  return more;
}

bool PageFitter::plot_finished(const Surface& surface, uint8_t bios_mode) {
  return pages_->plot_finished(surface, bios_mode);
}

bool PageFitter::drawing(const Surface& surface, uint8_t bios_mode) { return pages_->drawing(surface, bios_mode); }

}  // namespace penscope
