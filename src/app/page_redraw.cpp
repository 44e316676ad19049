// A page drawn anew from its plot at another scale, for the window's zoom: the plot is read
// again from its start, the pages before the one wanted without drawing, and the reading
// stops at that page's end. Nothing of the drawing is kept in memory beyond the picture.
#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/app.h"
#include "app/live_views.h"
#include "app/page_files.h"
#include "app/temporary_files.h"
#include "coord/coord.h"

namespace penscope {

PlotSource::PlotSource(const ViewerOptions& options, bool fitted)
    : options_(options_without_input(options)), fitted_(fitted) {}

PlotSource::PlotSource(const ViewerOptions& options, bool fitted, std::FILE* copy) : PlotSource(options, fitted) {
  if (copy) descriptor_ = fcntl(fileno(copy), F_DUPFD_CLOEXEC, 0);
}

PlotSource::~PlotSource() {
  if (descriptor_ >= 0) close(descriptor_);
}

std::unique_ptr<PlotInput> PlotSource::open() const {
  if (descriptor_ < 0) return open_plot_file(options_.file_name);
  // A descriptor of its own: the copy's offset is shared by every descriptor of it, and
  // only one redraw reads at a time.
  const int descriptor = fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
  if (descriptor < 0) return nullptr;
  std::FILE* stream = lseek(descriptor, 0, SEEK_SET) == 0 ? fdopen(descriptor, "rb") : nullptr;
  if (!stream) {
    close(descriptor);
    return nullptr;
  }
  return std::make_unique<PlotInput>(stream);
}

ViewerOptions PlotSource::options_for(Extent size) const {
  // A display of the window's size, in place of whatever the plot was first drawn on.
  ViewerOptions options = options_without_input(options_);
  options.display_width = size.width;
  options.display_height = size.height;
  return options;
}

std::shared_ptr<const PlotSource> plot_source_for_redraws(ViewerOptions& options, bool fitted, int& read_error,
                                                          bool& failed) {
  failed = false;
  if (!options.file_name.empty() && regular_file_identity(options.file_name))
    return std::make_shared<const PlotSource>(options, fitted);
  std::FILE* stream = options.plotter_input ? options.plotter_input->stream() : nullptr;
  if (!stream) return nullptr;  // a plot held in memory
  if (fitted) return std::make_shared<const PlotSource>(options, true, stream);  // already a copy
  std::FILE* copy = copy_to_temporary_file(stream, read_error);
  if (!copy) {
    failed = true;
    return nullptr;
  }
  options.plotter_input = std::make_unique<PlotInput>(copy);
  return std::make_shared<const PlotSource>(options, false, copy);
}

namespace {

// Sees the pages before the one wanted, and draws nothing of them.
class PassingOver final : public DrawingObserver {
 public:
  void stroke(const Stroke&, const Rect&) override {}
  void fill(const FilledArea&, const Rect&) override {}
};

// Passes over the pages before the one wanted, shows that one through the redraw's frame,
// and ends the reading at its end or when the redraw is overtaken.
class RedrawnPage final : public PageSink {
 public:
  RedrawnPage(const PageRedraw& redraw, Surface& picture, bool (*overtaken)(void*), void* context)
      : redraw_(redraw), picture_(picture), overtaken_(overtaken), context_(context) {}

  void begin(Run& run) {
    run_ = &run;
    // Clipped as the page was: by the plotter's limits, or under --fit by the plot's window.
    set_device(run, redraw_.frame, redraw_.source->fitted() ? ClipLimits::window_only : ClipLimits::plotter);
    // What fell off the paper was said at the first reading.
    run.kernel.gfx_count_clipped(false);
    draw_only_the_page();
  }
  bool page_finished(const Surface& surface, uint8_t) override {
    if (page_ == redraw_.page) return !take(surface);
    ++page_;
    draw_only_the_page();
    return !overtaken_(context_);
  }
  bool plot_finished(const Surface& surface, uint8_t) override {
    if (page_ == redraw_.page && !done_) take(surface);
    return true;
  }
  bool drawing(const Surface&, uint8_t) override { return !overtaken_(context_); }
  bool done() const { return done_; }

 private:
  void draw_only_the_page() {
    if (page_ == redraw_.page)
      run_->kernel.gfx_set_observer(nullptr);
    else
      run_->kernel.gfx_set_observer(&passing_, false);
  }
  bool take(const Surface& surface) {
    picture_ = surface;
    done_ = true;
    return true;
  }

  const PageRedraw& redraw_;
  Surface& picture_;
  bool (*overtaken_)(void*);
  void* context_;
  Run* run_ = nullptr;
  PassingOver passing_;
  int page_ = 1;
  bool done_ = false;
};

}  // namespace

bool redraw_page(const PageRedraw& redraw, Surface& picture, bool (*overtaken)(void*), void* context) {
  if (!redraw.source) return false;
  std::unique_ptr<PlotInput> input = redraw.source->open();
  if (!input) return false;
  std::FILE* silent = discarding_stream();  // its messages were said at the first reading
  if (!silent) return false;
  PcPlatform pc(AdapterKind::vga);
  SystemClock clock;  // no pauses: they are off unless asked for
  RedrawnPage pages(redraw, picture, overtaken, context);
  Interpreter plot(*input, pc, clock, {silent, silent}, &pages);
  if (plot.start(redraw.source->options_for(redraw.size))) {
    pages.begin(plot.run);
    plot.read();
    if (!overtaken(context)) pages.plot_finished(pc.surface(), plot.kernel.state().bios_mode);
  }
  std::fclose(silent);
  return pages.done() && !overtaken(context);
}

struct PageRedrawer::State {
  std::mutex mutex;
  std::condition_variable wake;
  uint64_t requested = 0;  // the newest request's number
  bool pending = false;    // a request waits for the thread
  bool drawing = false;
  bool ready = false;      // a picture waits to be taken
  bool stop = false;
  PageRedraw next;
  Surface picture;
  uint64_t picture_number = 0;
  std::thread thread;
};

PageRedrawer::PageRedrawer() : state_(std::make_unique<State>()) {
  state_->thread = std::thread([this] { work(); });
}

PageRedrawer::~PageRedrawer() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stop = true;
  }
  state_->wake.notify_one();
  state_->thread.join();
}

uint64_t PageRedrawer::request(PageRedraw redraw) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->next = std::move(redraw);
  state_->pending = true;
  state_->wake.notify_one();
  return ++state_->requested;
}

bool PageRedrawer::take(Surface& picture, uint64_t& number) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (!state_->ready) return false;
  state_->ready = false;
  std::swap(picture, state_->picture);
  number = state_->picture_number;
  return true;
}

bool PageRedrawer::busy() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->pending || state_->drawing || state_->ready;
}

void PageRedrawer::work() {
  State& s = *state_;
  Surface picture;
  for (;;) {
    PageRedraw redraw;
    uint64_t number;
    {
      std::unique_lock<std::mutex> lock(s.mutex);
      s.wake.wait(lock, [&] { return s.stop || s.pending; });
      if (s.stop) return;
      redraw = std::move(s.next);
      number = s.requested;
      s.pending = false;
      s.drawing = true;
    }
    struct Overtaking {
      State& s;
      uint64_t number;
    } watch{s, number};
    // Looked at every few thousand instructions and at page ends, never per byte.
    const auto overtaken = [](void* context) {
      Overtaking& w = *static_cast<Overtaking*>(context);
      std::lock_guard<std::mutex> lock(w.s.mutex);
      return w.s.stop || w.s.requested != w.number;
    };
    const bool drawn = redraw_page(redraw, picture, overtaken, &watch);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.drawing = false;
    if (drawn && s.requested == number) {
      std::swap(s.picture, picture);
      s.picture_number = number;
      s.ready = true;
    }
  }
}

}  // namespace penscope
