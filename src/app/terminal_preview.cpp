// --term: the screen in the terminal. A page is drawn when it is complete: when a pause
// shows it, when it is cleared, and at the end of the plot, never while it is drawn.
#include <cerrno>
#include <cstring>

#include "app/live_views.h"
#include "app/page_files.h"

namespace penscope {
namespace {

constexpr int kPauseStepMilliseconds = 50;     // how long a pause waits between looks at the clock
constexpr std::time_t kSkipSeconds = 1000000;  // more than any pause, so a skipped one ends

std::string caption(const std::string& plot_name, int page, const Surface& surface, uint8_t bios_mode) {
  char text[64];
  std::snprintf(text, sizeof text, " - %d x %d, %d colours", surface.width(), surface.height(),
                bios_mode_info(bios_mode).palette_size);
  return plot_name + ", page " + std::to_string(page) + text + "\n";
}

}  // namespace

bool TerminalPreview::open(TerminalMode mode, bool read_keys, std::FILE* err, std::string& error) {
  err_ = err;
  screen_ = TerminalScreen::open(mode, error);
  if (!screen_) return false;
  if (read_keys) keys_ = TerminalKeys::open();
  return true;
}

PageSink& TerminalPreview::pages_for(const std::string& plot_name, const PcPlatform& pc, PageSink* png) {
  live_ = &pc;
  ++page_serial_;
  pages_.plot_name = plot_name;
  pages_.png = png;
  pages_.page = 1;
  return pages_;
}

std::time_t TerminalPreview::now() { return std::time(nullptr) + skipped_; }

void TerminalPreview::yield() {
  // A page left out by --pages is not seen: its pauses end at once.
  if (!selected_.contains(pages_.page)) {
    skipped_ += kSkipSeconds;
    return;
  }
  // A pause comes before the page is cleared: the viewer looks at it now.
  if (live_) show(live_->surface(), live_->video_mode());
  if (keys_) {
    if (keys_->wait(kPauseStepMilliseconds)) skipped_ += kSkipSeconds;
  } else {
    SystemClock().yield();
  }
}

bool TerminalPreview::show(const Surface& surface, uint8_t bios_mode) {
  if (broken_) return false;
  const std::vector<uint8_t>& pixels = surface.pixels();
  if (shown_serial_ == page_serial_ && shown_pixels_ == pixels) return true;
  shown_serial_ = page_serial_;
  shown_pixels_ = pixels;
  if (surface.width() <= 0 || surface.height() <= 0) return true;

  // A mode fills a 4:3 monitor; the virtual display's pixels are square.
  const Extent shown = display_extent(surface.width(), surface.height(), bios_mode != kVirtualDisplayMode);
  const TerminalLayout layout = terminal_layout(screen_->mode(), shown, output_terminal_size());
  const BiosModeInfo& mode = bios_mode_info(bios_mode);
  std::string text = screen_->picture(surface, light_ ? with_light_palette(mode).palette : mode.palette, layout);
  text += caption(pages_.plot_name, pages_.page, surface, bios_mode);
  PictureWriting writing;
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return true;
  std::fprintf(err_, "penscope: --term: cannot write to standard output: %s\n", std::strerror(errno));
  broken_ = true;
  return false;
}

bool TerminalPreview::Pages::page_finished(const Surface& surface, uint8_t bios_mode) {
  TerminalPreview& t = owner_;
  if (t.selected_.contains(page) && !t.show(surface, bios_mode)) return false;
  ++page;
  ++t.page_serial_;
  return png ? png->page_finished(surface, bios_mode) : true;
}

bool TerminalPreview::Pages::plot_finished(const Surface& surface, uint8_t bios_mode) {
  // A plot that clears its last drawn page (a closing PG) ends on that page, shown already,
  // as its files do.
  const bool shown =
      (page > 1 && is_blank(surface)) || !owner_.selected_.contains(page) || owner_.show(surface, bios_mode);
  const bool written = png ? png->plot_finished(surface, bios_mode) : true;
  return shown && written;
}

}  // namespace penscope
