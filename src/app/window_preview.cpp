// --window: the screen in a desktop window. The window is refreshed from the surface a
// bounded number of times a second, never per line, so drawing runs at full speed.
#include <algorithm>
#include <cstdio>

#include "app/app.h"

namespace penscope {
namespace {

constexpr uint32_t kRefreshMilliseconds = 100;  // at most 10 pictures a second
// ... and no more than a twentieth of the time spent showing them, however long a picture
// takes to show (a large --size, a slow display).
constexpr uint32_t kShowingShare = 20;
constexpr int kPauseStepMilliseconds = 50;     // how long a pause waits between looks at the clock
constexpr std::time_t kSkipSeconds = 1000000;  // more than any pause, so a skipped one ends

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

void WindowPreview::browse() {
  if (!window_ || history_.size() == 0) return;
  size_t index = history_.size() - 1;
  bool load = true;
  while (!quit_) {
    if (load) show_kept(index);
    load = false;
    switch (window_->wait(1000)) {
      case WindowEvent::quit:
        quit_ = true;
        break;
      case WindowEvent::previous_page:
        if (index > 0) --index, load = true;
        break;
      case WindowEvent::next_page:
        if (index + 1 < history_.size()) ++index, load = true;
        break;
      default:
        break;
    }
  }
}

}  // namespace penscope
