// --window: the screen in a desktop window. The window is refreshed from the surface a
// bounded number of times a second, never per line, so drawing runs at full speed.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/live_views.h"
#include "app/page_files.h"

namespace penscope {
namespace {

constexpr uint32_t kRefreshMilliseconds = 100;  // at most 10 pictures a second
// ... and no more than a twentieth of the time spent showing them, however long a picture
// takes to show (a large --size, a slow display).
constexpr uint32_t kShowingShare = 20;
constexpr int kPauseStepMilliseconds = 50;     // how long a pause waits between looks at the clock
constexpr std::time_t kSkipSeconds = 1000000;  // more than any pause, so a skipped one ends
// Deeper than this, a pixel stands for less than a hundred-thousandth of a plotter unit on A0.
constexpr double kDeepestZoom = 4096;
constexpr int kPanShare = 8;  // an arrow key pans by this share of the window
constexpr int kRedrawLookMilliseconds = 10;  // how often a redraw being made is looked for

// "×4", "×1.4": how far the window is zoomed in.
std::string zoom_text(double factor) {
  char text[32];
  const double whole = std::floor(factor + 0.5);
  if (std::fabs(factor - whole) < 0.05)
    std::snprintf(text, sizeof text, "\u00d7%.0f", whole);
  else
    std::snprintf(text, sizeof text, "\u00d7%.1f", factor);
  return text;
}

// The screen's own size: the virtual display (--size) has no size of its mode's.
std::string mode_text(const Surface& surface, uint8_t bios_mode) {
  char text[64];
  std::snprintf(text, sizeof text, "%d x %d, %d colours", surface.width(), surface.height(),
                bios_mode_info(bios_mode).palette_size);
  return text;
}

}  // namespace

bool WindowPreview::open(WindowFailure& failure, std::string& error) {
  if (!window_) window_ = ScreenWindow::open(failure, error);
  return window_ != nullptr;
}

PageSink& WindowPreview::pages_for(const std::string& plot_name, const PcPlatform& pc, PageSink* png) {
  live_ = &pc;
  stale_ = true;
  pages_.plot_name = plot_name;
  pages_.png = png;
  pages_.page = 1;
  return pages_;
}

void WindowPreview::zoom_from(const Run& run, std::shared_ptr<const PlotSource> source) {
  live_run_ = &run;
  live_source_ = std::move(source);
}

std::time_t WindowPreview::now() { return std::time(nullptr) + skipped_; }

void WindowPreview::yield() {
  // A page left out by --pages is not seen: its pauses end at once.
  if (!shown_live()) {
    skipped_ += kSkipSeconds;
    return;
  }
  if (stale_ && live_) show(live_->surface(), live_->video_mode(), live_title());
  react(window_->wait(kPauseStepMilliseconds));
}

void WindowPreview::react(WindowEvent event) {
  if (event == WindowEvent::proceed || event == WindowEvent::quit) skipped_ += kSkipSeconds;
  if (event == WindowEvent::quit) quit_ = true;
}

void WindowPreview::show(const Surface& surface, uint8_t bios_mode, const std::string& title) {
  const uint32_t started = window_->ticks();
  window_->set_title(title);
  const BiosModeInfo& mode = bios_mode_info(bios_mode);
  // A mode fills a 4:3 monitor; the virtual display's pixels are square.
  window_->show(surface, light_ ? with_light_palette(mode).palette : mode.palette, bios_mode != kVirtualDisplayMode);
  last_shown_ = window_->ticks();
  showing_ = last_shown_ - started;
  stale_ = false;
}

std::string WindowPreview::live_title() const {
  if (!live_) return "penscope - " + pages_.plot_name;
  return "penscope - " + pages_.plot_name + ", page " + std::to_string(pages_.page) + " - " +
         mode_text(live_->surface(), live_->video_mode());
}

std::string WindowPreview::kept_title(size_t index) const {
  std::string title = "penscope - " + kept_names_[index] + " (" + std::to_string(index + 1) + " of " +
                      std::to_string(history_.size());
  if (history_.dropped() > 0)
    title += ", the last " + std::to_string(history_.size()) + " of " +
             std::to_string(history_.size() + history_.dropped()) + " pages kept";
  return title + ")";
}

void WindowPreview::keep(const Surface& surface, uint8_t bios_mode) {
  history_.keep(surface, bios_mode);
  kept_names_.push_back(pages_.plot_name + ", page " + std::to_string(pages_.page) + " - " +
                        mode_text(surface, bios_mode));
  while (kept_names_.size() > history_.size()) kept_names_.pop_front();

  // The transform the page was drawn through (under --fit, its fitted frame).
  ZoomablePage page;
  if (live_run_ && live_source_) {
    page.screen = live_run_->kernel.device();
    if (const std::optional<NdcPerPlotterUnit> scale = ndc_per_plotter_unit(*live_run_)) {
      page.source = live_source_;
      page.scale = *scale;
    }
  }
  page.page = pages_.page;
  page.screen_width = surface.width();
  page.screen_height = surface.height();
  page.four_by_three = bios_mode != kVirtualDisplayMode;
  kept_zoom_.push_back(std::move(page));
  while (kept_zoom_.size() > history_.size()) kept_zoom_.pop_front();
}

bool WindowPreview::Pages::drawing(const Surface& surface, uint8_t bios_mode) {
  WindowPreview& w = owner_;
  // A page left out by --pages is drawn unseen; the window still answers the viewer.
  const bool seen = w.shown_live();
  if (seen) w.stale_ = true;
  const uint32_t now = w.window_->ticks();
  if (now - w.last_shown_ >= std::max(kRefreshMilliseconds, kShowingShare * w.showing_)) {
    if (seen)
      w.show(surface, bios_mode, w.live_title());
    else
      w.last_shown_ = now;
    w.react(w.window_->poll());
  }
  return !w.quit_;
}

bool WindowPreview::Pages::page_finished(const Surface& surface, uint8_t bios_mode) {
  WindowPreview& w = owner_;
  if (w.shown_live()) {
    w.show(surface, bios_mode, w.live_title());
    w.keep(surface, bios_mode);
  }
  ++page;
  w.stale_ = true;  // the cleared screen of the next page
  if (png && !png->page_finished(surface, bios_mode)) return false;
  return !w.quit_;
}

bool WindowPreview::Pages::plot_finished(const Surface& surface, uint8_t bios_mode) {
  WindowPreview& w = owner_;
  // A plot that clears its last drawn page (a closing PG) ends on that page, as its files do;
  // one whose last page is left out by --pages, on the last page shown.
  if ((page > 1 && is_blank(surface)) || !w.shown_live()) {
    if (w.history_.size() > 0) w.show_kept(w.history_.size() - 1);
  } else {
    w.show(surface, bios_mode, w.live_title());
    w.keep(surface, bios_mode);
  }
  return png ? png->plot_finished(surface, bios_mode) : true;
}

void WindowPreview::show_kept(size_t index) {
  Surface page;
  uint8_t mode = 0;
  if (history_.restore(index, page, mode)) show(page, mode, kept_title(index));
}

DeviceTransform WindowPreview::whole_page_frame(const ZoomablePage& page, Extent out) const {
  // The normalised rectangle the kept screen shows, at one scale on the window's pixels.
  const DeviceTransform& v = page.screen;
  const double left = (0 - v.pixel_x_at_zero) / v.pixels_per_ndc_x;
  const double right = (page.screen_width - 1 - v.pixel_x_at_zero) / v.pixels_per_ndc_x;
  const double bottom = (0 - v.pixel_y_at_zero) / v.pixels_per_ndc_y;
  const double top = (page.screen_height - 1 - v.pixel_y_at_zero) / v.pixels_per_ndc_y;
  const std::optional<DeviceTransform> whole =
      square_frame({(right - left) / page.scale.x, (top - bottom) / page.scale.y, left / 2 + right / 2,
                    bottom / 2 + top / 2, page.scale, static_cast<double>(out.width - 1),
                    static_cast<double>(out.height - 1)});
  return whole ? *whole : v;
}

bool WindowPreview::zoom(size_t index, WindowEvent event) {
  const ZoomablePage& page = kept_zoom_[index];
  const Extent out = window_->output_size();
  if (event == WindowEvent::drag && !zoom_.on) {
    window_->take_drag();  // the whole page has nowhere to move
    return true;
  }
  if (!page.source || out.width < 2 || out.height < 2) return false;
  // Window pixels (rows counted down) to the frame's (rows counted up).
  const auto up = [&](double row) { return out.height - 1 - row; };
  switch (event) {
    case WindowEvent::zoom_in:
    case WindowEvent::zoom_out: {
      const WindowPoint p = window_->zoom_point();
      const double step = event == WindowEvent::zoom_in ? window_->zoom_step() : 1 / window_->zoom_step();
      if (!zoom_.on) {
        if (step <= 1) return true;  // the whole page is as far out as it goes
        // The point under the pointer on the kept screen, as the window shows it.
        const Box box =
            letterbox(display_extent(page.screen_width, page.screen_height, page.four_by_three), out);
        if (box.width <= 0 || box.height <= 0) return true;
        const double column = (p.x + 0.5 - box.x) * page.screen_width / box.width - 0.5;
        const double row = (p.y + 0.5 - box.y) * page.screen_height / box.height - 0.5;
        const DeviceTransform& v = page.screen;
        const double x = (column - v.pixel_x_at_zero) / v.pixels_per_ndc_x;
        const double y = (page.screen_height - 1 - row - v.pixel_y_at_zero) / v.pixels_per_ndc_y;
        // The whole page with true shapes, zoomed in, that point kept under the pointer.
        DeviceTransform frame = whole_page_frame(page, out);
        frame.pixels_per_ndc_x *= step;
        frame.pixels_per_ndc_y *= step;
        frame.pixel_x_at_zero = p.x - frame.pixels_per_ndc_x * x;
        frame.pixel_y_at_zero = up(p.y) - frame.pixels_per_ndc_y * y;
        zoom_ = {true, frame, step, 0};
      } else {
        const double factor = zoom_.factor * step;
        if (factor > kDeepestZoom) return true;
        if (factor < 1.0001) {
          zoom_ = {};
          show_kept(index);
          return true;
        }
        zoom_.frame = zoomed_frame(zoom_.frame, step, p.x, up(p.y));
        zoom_.factor = factor;
      }
      ask_redraw(index);
      return true;
    }
    case WindowEvent::drag: {
      const WindowPoint moved = window_->take_drag();
      if (!zoom_.on) return true;
      zoom_.frame = panned_frame(zoom_.frame, moved.x, -moved.y);
      ask_redraw(index);
      return true;
    }
    case WindowEvent::left:
    case WindowEvent::right:
    case WindowEvent::up:
    case WindowEvent::down: {
      // Unzoomed, Left and Right step pages.
      if (!zoom_.on) return event == WindowEvent::up || event == WindowEvent::down;
      const double across = static_cast<double>(out.width / kPanShare);
      const double down = static_cast<double>(out.height / kPanShare);
      // The view moves the way the arrow points: the page the other way.
      const double dx = event == WindowEvent::left ? across : event == WindowEvent::right ? -across : 0;
      const double dy = event == WindowEvent::up ? -down : event == WindowEvent::down ? down : 0;
      zoom_.frame = panned_frame(zoom_.frame, dx, dy);
      ask_redraw(index);
      return true;
    }
    case WindowEvent::whole_page:
      if (zoom_.on) {
        zoom_ = {};
        show_kept(index);
      }
      return true;
    case WindowEvent::resized:
      if (zoom_.on) ask_redraw(index);
      return true;
    default:
      return false;
  }
}

void WindowPreview::ask_redraw(size_t index) {
  if (!redrawer_) redrawer_ = std::make_unique<PageRedrawer>();
  const ZoomablePage& page = kept_zoom_[index];
  zoom_.wanted = redrawer_->request({page.source, page.page, window_->output_size(), zoom_.frame});
}

void WindowPreview::show_redrawn(size_t index) {
  const BiosModeInfo& mode = bios_mode_info(kVirtualDisplayMode);
  window_->set_title(kept_title(index) + " " + zoom_text(zoom_.factor));
  window_->show_at_window_size(redrawn_, light_ ? with_light_palette(mode).palette : mode.palette);
}

void WindowPreview::browse() {
  if (!window_ || history_.size() == 0) return;
  size_t index = history_.size() - 1;
  bool load = true;
  window_->take_drag();  // drags while the plots were drawn moved nothing
  while (!quit_) {
    if (load) {
      zoom_ = {};
      show_kept(index);
    }
    load = false;
    // The last picture stays until the newest redraw is ready; one overtaken is never shown.
    uint64_t number = 0;
    if (redrawer_ && redrawer_->take(redrawn_, number) && zoom_.on && number == zoom_.wanted) show_redrawn(index);
    const bool awaited = redrawer_ && redrawer_->busy();
    const WindowEvent event = window_->wait(awaited ? kRedrawLookMilliseconds : 1000);
    if (zoom(index, event)) continue;
    switch (event) {
      case WindowEvent::quit:
        quit_ = true;
        break;
      case WindowEvent::previous_page:
      case WindowEvent::left:
        if (index > 0) --index, load = true;
        break;
      case WindowEvent::next_page:
      case WindowEvent::right:
        if (index + 1 < history_.size()) ++index, load = true;
        break;
      default:
        break;
    }
  }
}

}  // namespace penscope
