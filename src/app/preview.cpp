// One call of the program: the command line, then each plot file in turn, interpreted and
// shown with the same options.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "app/app.h"
#include "app/fit.h"
#include "app/live_views.h"
#include "app/options.h"
#include "app/page_files.h"
#include "app/vector_pages.h"
#include "coord/coord.h"
#include "labels/labels.h"

namespace penscope {
namespace {

constexpr const char* kVersion = "penscope 0.1.0";

// What to try when nothing of a plot falls on the paper, one remedy a line.
constexpr const char* kOffPaperRemedies[] = {
    "a larger paper (-A to -E, -A4 to -A0)",
    "-dp (origin in the middle of the paper)",
    "--fit (each page's whole drawing, whatever the paper)",
};

void hint_off_paper(std::FILE* err, const std::string& plot_name) {
  std::string remedies;
  const size_t n = std::size(kOffPaperRemedies);
  for (size_t i = 0; i < n; ++i)
    remedies += std::string(i == 0 ? "" : i + 1 == n ? " or " : ", ") + kOffPaperRemedies[i];
  std::fprintf(err, "penscope: %s: nothing of the plot fell inside the paper's drawing area; try %s\n",
               plot_name.c_str(), remedies.c_str());
}

// The share of a plot's drawing that the paper's edge cut away, in one line, when it is
// at least half a per cent: lines' lengths in pixels against the pixels the pages show.
void hint_partly_off_paper(std::FILE* err, const std::string& plot_name, double clipped_away, uint64_t inked) {
  const double share = clipped_away / (clipped_away + static_cast<double>(inked));
  const int per_cent = static_cast<int>(share * 100 + 0.5);
  if (!(clipped_away > 0) || per_cent < 1) return;
  const std::string share_text = inked == 0       ? "all"
                                 : per_cent > 99 ? "more than 99 %"
                                                 : "about " + std::to_string(per_cent) + " %";
  std::fprintf(err,
               "penscope: %s: %s of the drawing fell outside the paper's drawing area and is not shown; "
               "--fit shows it whole\n",
               plot_name.c_str(), share_text.c_str());
}

// Counts the pixels each page shows as it passes the pages on.
class InkedPixels final : public PageSink {
 public:
  explicit InkedPixels(PageSink& pages) : pages_(pages) {}
  bool page_finished(const Surface& surface, uint8_t bios_mode) override {
    add(surface);
    return pages_.page_finished(surface, bios_mode);
  }
  bool plot_finished(const Surface& surface, uint8_t bios_mode) override {
    add(surface);
    return pages_.plot_finished(surface, bios_mode);
  }
  bool drawing(const Surface& surface, uint8_t bios_mode) override { return pages_.drawing(surface, bios_mode); }
  uint64_t count() const { return count_; }

 private:
  void add(const Surface& surface) {
    const std::vector<uint8_t>& p = surface.pixels();
    count_ += static_cast<uint64_t>(p.size() - static_cast<size_t>(std::count(p.begin(), p.end(), uint8_t{0})));
  }
  PageSink& pages_;
  uint64_t count_ = 0;
};

std::string name_in_messages(const ViewerOptions& options) {
  return options.file_name.empty() ? "standard input" : options.file_name;
}

// The one line penscope adds when a plot used HP-GL/2 drawing without --hpgl2.
void hint_hpgl2(std::FILE* err, const std::string& plot_name, const Run& run) {
  if (run.hpgl2 || run.hpgl2_skipped == 0) return;
  std::fprintf(err, "penscope: %s: HP-GL/2 instructions skipped (%s); --hpgl2 draws them\n", plot_name.c_str(),
               hpgl2_skipped_names(run.hpgl2_skipped).c_str());
}

// A plot without a thumbnail (file managers then show the type's icon); returns the status.
int say_no_thumbnail(std::FILE* err, const std::string& plot_name, const PageRange& pages) {
  std::fprintf(err, "penscope: %s: nothing drawn%s; no thumbnail\n", plot_name.c_str(),
               pages.every_page() ? "" : " on the pages asked for");
  return 1;
}

// Counts a plot's pages as its page files count them (a blank last page after others is
// none), passing everything on: --pages says when it names pages the plot does not have.
class PageTally final : public PageSink {
 public:
  explicit PageTally(PageSink& next) : next_(next) {}
  bool page_finished(const Surface& surface, uint8_t bios_mode) override {
    ++finished_;
    return next_.page_finished(surface, bios_mode);
  }
  bool plot_finished(const Surface& surface, uint8_t bios_mode) override {
    pages_ = finished_ + (finished_ == 0 || !is_blank(surface) ? 1 : 0);
    return next_.plot_finished(surface, bios_mode);
  }
  bool drawing(const Surface& surface, uint8_t bios_mode) override { return next_.drawing(surface, bios_mode); }
  int pages() const { return pages_; }  // 0 until the plot has finished

 private:
  PageSink& next_;
  int finished_ = 0;
  int pages_ = 0;
};

// With a window or a terminal, PNG files are written only when asked for.
bool png_files_wanted(bool window, bool terminal, bool output) { return (!window && !terminal) || output; }

}  // namespace

ViewerOptions options_without_input(const ViewerOptions& options) {
  ViewerOptions copy;
  copy.paper = options.paper;
  copy.video_mode = options.video_mode;
  copy.plotter_type = options.plotter_type;
  copy.debug = options.debug;
  copy.display_width = options.display_width;
  copy.display_height = options.display_height;
  copy.hpgl2 = options.hpgl2;
  copy.file_name = options.file_name;
  return copy;
}

void say_why_not_opened(std::FILE* err, const std::string& file, int error) {
  std::fprintf(err, "penscope: %s: %s\n", file.c_str(), std::strerror(error != 0 ? error : EIO));
}

int preview_plot(ViewerOptions& options, const PreviewSettings& settings, Clock& clock) {
  const Console& console = settings.console;
  if (!options.plotter_input) {
    std::fputs("Error opening source file\n", console.out);
    return 1;
  }
  const std::string plot_name = name_in_messages(options);
  if (settings.window) {
    WindowFailure failure;
    std::string why;
    if (!settings.window->open(failure, why)) {
      std::fprintf(console.err,
                   failure == WindowFailure::no_library
                       ? "penscope: --window: cannot load SDL2 (%s); without --window, penscope writes PNG files\n"
                       : "penscope: --window: no display to open a window on (%s); without --window, "
                         "penscope writes PNG files\n",
                   why.c_str());
      return kUsageErrorStatus;
    }
  }
  const bool thumbnail = settings.thumbnail_side > 0;
  // The first reading measures on a display of the thumbnail's longer side, whatever the
  // plot before it measured on.
  if (thumbnail) options.display_width = options.display_height = settings.thumbnail_side;
  std::optional<ProgressLine> progress;
  if (settings.progress && options.debug == 0 && !thumbnail) progress.emplace(console.err, plot_name);
  PageFitter fitter;
  if (settings.picture.fit && !fitter.measure(options, settings, clock, progress ? &*progress : nullptr)) return 1;
  if (thumbnail) {
    if (!fitter.thumbnail_sides()) return say_no_thumbnail(console.err, plot_name, settings.pages);
    // A picture of the drawing's own proportions, which the fitted frame then fills.
    const Extent size = thumbnail_size(*fitter.thumbnail_sides(), settings.thumbnail_side);
    options.display_width = size.width;
    options.display_height = size.height;
  }
  // The window zooms in on a page by reading the plot again.
  std::shared_ptr<const PlotSource> source;
  int window_copy_error = 0;
  if (settings.window && !thumbnail) {
    bool failed = false;
    source = plot_source_for_redraws(options, settings.picture.fit, window_copy_error, failed);
    if (failed) {
      std::fprintf(console.err, "penscope: --window cannot keep a copy of %s: %s\n", plot_name.c_str(),
                   std::strerror(errno));
      return 1;
    }
  }
  PngPages png(settings.output ? output_path_for(*settings.output, options.file_name)
                               : default_page_path(options.file_name, settings.format),
               plot_name, settings.max_pages, console.err);
  for (const FileIdentity& plot_file : settings.plot_files) png.guard(plot_file);
  if (settings.picture.light) png.show_light();
  if (!thumbnail) png.select(settings.pages);
  if (settings.receiver) png.hand_to(*settings.receiver);
  const bool png_wanted = png_files_wanted(settings.window, settings.terminal, settings.output.has_value());
  // SVG and PDF pages are drawn as the plot is read, and named by the page files.
  std::optional<VectorPages> vector;
  if (settings.format != PageFormat::png && png_wanted && !settings.receiver) {
    vector.emplace(settings.format, png, settings.picture.light || settings.format == PageFormat::pdf);
    png.write_documents(*vector);
    if (settings.picture.fit) vector->fitted_by(fitter);
  }
  PageSink& files = vector ? static_cast<PageSink&>(*vector) : png;
  PcPlatform pc(settings.adapter);
  PageSink* png_sink = png_wanted ? &files : nullptr;
  ThumbnailPage thumbnail_page(png, settings.pages);
  PageSink& pages = settings.window     ? settings.window->pages_for(plot_name, pc, png_sink)
                    : settings.terminal ? settings.terminal->pages_for(plot_name, pc, png_sink)
                    : thumbnail         ? static_cast<PageSink&>(thumbnail_page)
                                        : files;
  // Declared after pc: pc outlives the window's and the terminal's look at it.
  struct LiveScreen {
    const PreviewSettings& settings;
    ~LiveScreen() {
      if (settings.window) settings.window->plot_ended();
      if (settings.terminal) settings.terminal->plot_ended();
    }
  } live_screen{settings};

  // What watches the pages on their way: the pixels they show, weighed against what the
  // paper's edge cut away (not under --fit, which cuts nothing away), and the progress line.
  PageSink* shown = &pages;
  const bool weigh_clipping = !settings.picture.fit && !thumbnail;
  InkedPixels inked(*shown);
  if (weigh_clipping) shown = &inked;
  if (progress) {
    progress->follow(*options.plotter_input, 1);
    progress->pass_pages_to(*shown);
    png.say_beside(&*progress);
    shown = &*progress;
  }

  if (settings.picture.fit) fitter.show_on(*shown);
  Interpreter plot(*options.plotter_input, pc, clock, console, settings.picture.fit ? &fitter : shown);
  Run& run = plot.run;
  run.pauses_enabled = settings.pauses_enabled;
  if (settings.window) settings.window->zoom_from(run, source);
  PageTally tally(*run.pages);
  const bool ranged = !settings.pages.every_page() && !thumbnail;
  if (ranged) run.pages = &tally;
  if (!plot.start(options)) {
    // The plotter has said it found no adapter; the adapter was the user's choice.
    if (settings.adapter_chosen && settings.adapter == AdapterKind::none)
      std::fputs("penscope: --adapter=none: no display adapter to draw on; force a mode with -c, -e or -v\n",
                 console.err);
    else if (settings.adapter_chosen)
      std::fprintf(console.err,
                   "penscope: --adapter=%s: the plotter recognises this adapter but cannot draw on it; "
                   "choose another (--help lists them) or force a mode with -c, -e or -v\n",
                   adapter_kind_name(settings.adapter));
    return 1;
  }
  // --size shows the paper with square pixels, centred on the display.
  if (settings.picture.fit)
    fitter.begin(run);
  else if (settings.picture.width > 0)
    set_device(run, paper_frame_on_display(run), ClipLimits::plotter);
  if (vector) vector->watch(run);
  plot.read();
  if (progress) progress->clear();  // what follows are messages
  const auto finish = [&](int status) {
    if (ranged && tally.pages() > 0 && settings.pages.last_named() > tally.pages())
      std::fprintf(console.err, "penscope: %s: --pages=%s: the plot has only %d page%s\n", plot_name.c_str(),
                   settings.pages.text().c_str(), tally.pages(), tally.pages() == 1 ? "" : "s");
    // The last line of a plot's messages, whatever its end.
    hint_hpgl2(console.err, plot_name, run);
    return status;
  };

  // Under --fit or --window a plot that could not be read to its end was read into a copy.
  const int copy_error = fitter.copy_error() != 0 ? fitter.copy_error() : window_copy_error;
  const int read_error = copy_error != 0 ? copy_error : run.input.read_error();
  const int close_status = run.input.close() != 0 || copy_error != 0 ? EOF : 0;
  if (png.stopped()) return finish(1);  // it has said why
  // A fatal error (it has been reported) leaves the screen as far as it was drawn.
  if (run.fatal_error) {
    if (shown->plot_finished(pc.surface(), run.kernel.state().bios_mode)) png.finish();
    return finish(1);
  }
  if (close_status != 0) {
    std::fprintf(console.err, "penscope: cannot read %s: %s\n", plot_name.c_str(),
                 std::strerror(read_error != 0 ? read_error : EIO));
    // A picture of a plot that failed before drawing anything would look like a result.
    if (run.kernel.drew()) {
      if (shown->plot_finished(pc.surface(), run.kernel.state().bios_mode)) png.finish();
    } else if (png_wanted)
      png.plot_abandoned();
    return finish(1);
  }
  if (!run.pages->plot_finished(pc.surface(), run.kernel.state().bios_mode) || !png.finish()) return finish(1);
  if (thumbnail && !thumbnail_page.taken()) return finish(say_no_thumbnail(console.err, plot_name, settings.pages));
  // A fitted page shows whatever the plot drew; the paper is no cause. Pages left out by
  // --pages may hold what was drawn.
  if (weigh_clipping && settings.pages.every_page()) {
    if (png_wanted && run.kernel.drew() && png.all_blank())
      hint_off_paper(console.err, plot_name);
    else
      hint_partly_off_paper(console.err, plot_name, run.kernel.clipped_away(), inked.count());
  }
  return finish(0);
}

int penscope_main(const std::vector<std::string>& args, const char* hpgl_env, PageReceiver* receiver) {
  const ParsedCommandLine parsed = parse_command_line(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "penscope: %s\n", parsed.error.c_str());
    return kUsageErrorStatus;
  }
  const CommandLine& line = parsed.line;
  if (line.action == CommandLine::Action::help) {
    print_help(stdout, program_name(line.plotter_args[0]));
    return 0;
  }
  if (line.action == CommandLine::Action::version) {
    std::printf("%s\n", kVersion);
    return 0;
  }

  // Pictures on something that is not a terminal are unlikely to be wanted, unless the
  // mode is named.
  const bool on_terminal = isatty(STDOUT_FILENO);
  if (line.term == TerminalMode::detect && !on_terminal) {
    std::fprintf(stderr,
                 "penscope: --term: standard output is not a terminal; --term=MODE (%s) writes a "
                 "picture's sequences anyway\n",
                 terminal_mode_names());
    return kUsageErrorStatus;
  }

  PreviewSettings settings;
  settings.adapter = line.adapter;
  settings.adapter_chosen = line.adapter_chosen;
  // A pause gives a viewer time to look at the screen before it is cleared; PNG files
  // need none, nor pictures kept for later. --no-pause turns them off.
  settings.pauses_enabled = (line.window || (line.term && on_terminal)) && !line.no_pause;
  settings.output = line.output;
  settings.max_pages = line.max_pages;
  settings.picture = line.picture;
  // Only where nothing else draws on the terminal, nor someone types the plot into it.
  settings.progress =
      isatty(STDERR_FILENO) && !line.window && !line.term && !(line.files.empty() && isatty(STDIN_FILENO));
  settings.pages = line.pages;
  settings.thumbnail_side = line.thumbnail_side;
  settings.receiver = receiver;
  settings.format = line.format;
  // When the picture goes to standard output, every message goes to standard error.
  if (line.output == "-") settings.console.out = stderr;

  ParsedOptions plotter = parse_options(line.plotter_args, hpgl_env, settings.console.out);
  if (!plotter.ok) {
    // Without a dash argument the plotter's options were those of the variable.
    if (line.plotter_args.size() == 1 && hpgl_env)
      std::fprintf(stderr, "penscope: the plotter's options above came from the HPGL environment variable (HPGL=%s)\n",
                   hpgl_env);
    // One of penscope's own options written with one dash reached the plotter's parser.
    for (size_t i = 1; i < line.plotter_args.size(); ++i) {
      const std::string& arg = line.plotter_args[i];
      std::string as_long = "-";
      as_long.append(arg, 0, arg.find('='));
      const std::string_view meant = nearest_long_option(as_long);
      if (!meant.empty())
        std::fprintf(stderr, "penscope: %s: did you mean %.*s? (penscope's own options take two dashes)\n",
                     arg.c_str(), static_cast<int>(meant.size()), meant.data());
    }
    return plotter.exit_status;
  }
  ViewerOptions& options = plotter.options;
  // --size's display takes the place of the adapter, and of a display mode from HPGL.
  options.display_width = line.picture.width;
  options.display_height = line.picture.height;
  options.hpgl2 = line.hpgl2;

  // No page may overwrite any plot of this call, standard input included.
  for (const std::string& file : line.files)
    if (const std::optional<FileIdentity> id = regular_file_identity(file)) settings.plot_files.push_back(*id);
  if (line.files.empty()) {
    if (const std::optional<FileIdentity> id = regular_file_identity(STDIN_FILENO))
      settings.plot_files.push_back(*id);
  }

  // Every plot's first page is looked at before any plot is read: a refusal writes nothing.
  if (png_files_wanted(line.window, line.term.has_value(), line.output.has_value())) {
    const std::vector<std::string> plots = line.files.empty() ? std::vector<std::string>{""} : line.files;
    for (const std::string& plot : plots) {
      const std::string pattern =
          line.output ? output_path_for(*line.output, plot) : default_page_path(plot, line.format);
      if (const std::string refused = first_page_refusal(pattern, settings.plot_files, line.format);
          !refused.empty()) {
        std::fprintf(stderr, "penscope: %s\n", refused.c_str());
        return 1;
      }
    }
  }
  // A bare run on a terminal would otherwise wait without a word.
  if (line.files.empty() && isatty(STDIN_FILENO))
    std::fputs("penscope: reading a plot from standard input (this terminal); Ctrl-D ends it, "
               "penscope --help lists the options\n",
               stderr);

  SystemClock system_clock;
  WindowPreview window;
  if (line.window) settings.window = &window;
  if (line.picture.light) window.show_light();
  window.select(line.pages);
  TerminalPreview terminal;
  if (line.term) {
    std::string why;
    if (!terminal.open(*line.term, settings.pauses_enabled, stderr, why)) {
      std::fprintf(stderr, "penscope: --term: cannot load libchafa (%s); without --term, penscope writes PNG files\n",
                   why.c_str());
      return kUsageErrorStatus;
    }
    if (line.picture.light) terminal.show_light();
    terminal.select(line.pages);
    settings.terminal = &terminal;
  }
  Clock& clock = line.window ? static_cast<Clock&>(window) : line.term ? static_cast<Clock&>(terminal) : system_clock;

  const int jobs = line.jobs > 0 ? line.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  int status = 0;
  if (line.files.empty()) {
    options.plotter_input = std::make_unique<PlotInput>(stdin, false);  // left open at the end
    status = preview_plot(options, settings, clock);
  } else if (jobs > 1 && line.files.size() > 1 && !receiver) {  // a receiver takes pages in order
    status = preview_at_once(line.files, options, settings, jobs);
  } else {
    for (const std::string& file : line.files) {
      options.file_name = file;
      errno = 0;
      options.plotter_input = open_plot_file(file);
      const int open_error = errno;
      const bool opened = options.plotter_input != nullptr;
      status = std::max(status, preview_plot(options, settings, clock));
      if (!opened) say_why_not_opened(stderr, file, open_error);
      options.plotter_input.reset();
      if (window.quit() || status == kUsageErrorStatus) break;
    }
  }
  if (line.window && status != kUsageErrorStatus) window.browse();
  return status;
}

}  // namespace penscope
