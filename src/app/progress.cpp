// The progress line: how far a long plot has come, on the terminal standard error is.
#include <sys/stat.h>

#include <chrono>

#include "app/live_views.h"

namespace penscope {
namespace {

constexpr int64_t kQuietMs = 1000;   // a plot done sooner shows no line at all
constexpr int64_t kRedrawMs = 250;   // at most four times a second

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string progress_text(const std::string& plot_name, uint64_t read, std::optional<uint64_t> size, int page) {
  char amount[64];
  if (size && *size > 0) {
    // Whole per cents, and never 100 % before the end.
    const uint64_t per_cent = read >= *size ? 99 : read * 100 / *size;
    std::snprintf(amount, sizeof amount, "%u %%", static_cast<unsigned>(per_cent));
  } else {
    std::snprintf(amount, sizeof amount, "%.1f MB read", static_cast<double>(read) / 1e6);
  }
  if (page == 0) return plot_name + ": measuring the pages, " + amount;
  return plot_name + ": " + amount + ", page " + std::to_string(page);
}

ProgressLine::ProgressLine(std::FILE* terminal, std::string plot_name)
    : terminal_(terminal), plot_name_(std::move(plot_name)), started_ms_(now_ms()) {}

void ProgressLine::follow(PlotInput& input, int page) {
  unfollow();
  input_ = &input;
  page_ = page;
  size_.reset();
  struct stat st {};
  if (input.stream() && fstat(fileno(input.stream()), &st) == 0 && S_ISREG(st.st_mode))
    size_ = static_cast<uint64_t>(st.st_size);
  input.watch_refills(&ProgressLine::look_now, this);
}

void ProgressLine::unfollow() {
  if (input_) input_->watch_refills(nullptr, nullptr);
  input_ = nullptr;
}

void ProgressLine::look() {
  if (!input_) return;
  const int64_t now = now_ms();
  if (now - started_ms_ < kQuietMs || (showing_ && now - shown_ms_ < kRedrawMs)) return;
  const std::string text = progress_text(plot_name_, input_->position(), size_, page_);
  // Back to the line's start, the text, and the rest of the line wiped.
  std::fprintf(terminal_, "\rpenscope: %s\033[K", text.c_str());
  std::fflush(terminal_);
  showing_ = true;
  shown_ms_ = now;
}

void ProgressLine::clear() {
  if (!showing_) return;
  std::fputs("\r\033[K", terminal_);
  std::fflush(terminal_);
  showing_ = false;
}

bool ProgressLine::page_finished(const Surface& surface, uint8_t bios_mode) {
  const bool more = pages_->page_finished(surface, bios_mode);
  ++page_;
  look();
  return more;
}

bool ProgressLine::plot_finished(const Surface& surface, uint8_t bios_mode) {
  return pages_->plot_finished(surface, bios_mode);
}

bool ProgressLine::drawing(const Surface& surface, uint8_t bios_mode) {
  look();
  return pages_->drawing(surface, bios_mode);
}

}  // namespace penscope
