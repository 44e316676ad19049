// penscope's own layer around the plotter: the command line, several plot files in one call,
// page files and their names, and choosing where the screen is shown. With none of its
// options given, the interpreter runs exactly as it would alone.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/observer.h"
#include "interp/interp.h"
#include "platform/platform.h"
#include "platform/terminal.h"
#include "platform/vector_document.h"
#include "platform/window.h"

namespace penscope {

// ---- The command line ----

// penscope's own usage errors; the plotter's option errors keep their status 1.
inline constexpr int kUsageErrorStatus = 2;
inline constexpr int kDefaultMaxPages = 10000;

// penscope's own long options, every one the command line knows: any other "--name" is a
// usage error, and the nearest of these is suggested for it. A new option is added here
// as well as to the parser, the help text and the bash completion.
inline constexpr std::string_view kLongOptions[] = {
    "--output", "--adapter", "--max-pages", "--fit",  "--size", "--light",     "--window", "--term",
    "--hpgl2",  "--no-pause", "--pages",    "--jobs", "--help", "--thumbnail", "--version", "--format",
};
// The long option a mistyped name most likely meant ("--fti": "--fit"), or empty when none
// is near enough to suggest.
std::string_view nearest_long_option(std::string_view name);

// ---- The picture options: --fit, --size=WxH, --light (picture_options.cpp) ----

// How the picture is made beyond what the plotter would show. All off by default.
struct PictureOptions {
  bool fit = false;    // each page fitted to the screen, whatever the paper
  bool light = false;  // white background, dark pens
  int width = 0;       // --size: a virtual display of width x height pixels; 0: none
  int height = 0;
};

// ---- Page ranges: --pages=RANGE (page_range.cpp) ----

// The pages of each plot to show, numbered from 1 as the page files number them: "1",
// "2-4", "3-" (to the last), "1,3,5-7". The default range holds every page.
class PageRange {
 public:
  // The range, or nullopt when `text` is not one.
  static std::optional<PageRange> parse(std::string_view text);

  bool every_page() const { return spans_.empty(); }
  bool contains(int page) const;
  // The largest page number the range names (where an open range starts); 0 for every page.
  int last_named() const;
  const std::string& text() const { return text_; }

 private:
  struct Span {
    int first, last;  // last: INT_MAX to the plot's last page
  };
  std::vector<Span> spans_;
  std::string text_;
};

// ---- Thumbnails: --thumbnail=S (thumbnail.cpp) ----

// A thumbnail's longer side may be from 16 to the largest virtual display's side; its
// shorter side, kept in the drawing's proportion, is never below 16 pixels.
inline constexpr int kThumbnailMinSide = 16;

// A width and a height in one unit.
struct Sides {
  double width = 0, height = 0;
};

// The picture, `side` pixels along its longer side, that shows `drawing` in its own proportions.
Extent thumbnail_size(const Sides& drawing, int side);

// Reads --size's value ("4000x3000") into picture; returns the usage error, or empty.
std::string parse_display_size(const std::string& value, PictureOptions& picture);

struct CommandLine;
// --size against --adapter and the plotter's display options (-c -e -v) on the command
// line; returns the usage error, or empty.
std::string picture_option_conflicts(const CommandLine& line);

// What pages are written as: PNG pictures of the screen, or the drawing itself at the paper's
// size as SVG (a file a page) or PDF (a page each in one file).
enum class PageFormat { png, svg, pdf };
// The format --output's extension names (.svg, .pdf, any case); PNG for any other.
PageFormat page_format_of(const std::string& path);
std::optional<PageFormat> page_format_from_name(std::string_view name);  // "png", "svg", "pdf"
const char* page_extension(PageFormat format);  // ".png", ...

struct CommandLine {
  enum class Action { preview, help, version };
  Action action = Action::preview;
  // The program path, then the plotter's options as given: what the plotter's own
  // option parsing sees. Our long options and the file names are taken out.
  std::vector<std::string> plotter_args;
  std::vector<std::string> files;  // empty: standard input
  std::optional<std::string> output;
  AdapterKind adapter = AdapterKind::vga;
  bool adapter_chosen = false;  // --adapter was given
  bool no_pause = false;
  bool window = false;
  std::optional<TerminalMode> term;  // --term, --term=MODE
  int max_pages = kDefaultMaxPages;
  PictureOptions picture;
  bool hpgl2 = false;  // draw the HP-GL/2 instructions
  PageRange pages;     // --pages
  int thumbnail_side = 0;  // --thumbnail=S; 0: none
  int jobs = 1;            // --jobs=N: plots previewed at once (0 given: one per core)
  PageFormat format = PageFormat::png;  // --format, else --output's extension
};

// The command line, or the message of a usage error (without the leading "penscope: ").
struct ParsedCommandLine {
  CommandLine line;
  std::string error;
};

// args[0] is the program path.
ParsedCommandLine parse_command_line(const std::vector<std::string>& args);

// The --help text.
void print_help(std::FILE* out, const std::string& program);

// ---- Page files ----

// The plot's base name without its extension; "plot" for standard input (empty name).
std::string plot_stem(const std::string& plot_file_name);
// The PNG name for a plot without --output: its stem with .png, in the current directory.
std::string default_png_path(const std::string& plot_file_name);
// ... with the extension of `format`.
std::string default_page_path(const std::string& plot_file_name, PageFormat format);
// A page's name from PATH: %d becomes `number` (none: kept as it is), %% one %.
std::string page_file_name(const std::string& pattern, std::optional<int> number);
// --output's PATH for one plot: every %s replaced by the plot's stem.
std::string output_path_for(const std::string& output, const std::string& plot_file_name);
// Nothing drawn: every pixel is the background. A plot's last page that is blank after
// pages already finished (a closing PG) is neither written nor shown.
bool is_blank(const Surface& surface);

// A file as the system knows it, whatever name it is reached by.
struct FileIdentity {
  uint64_t device;
  uint64_t inode;
  bool operator==(const FileIdentity&) const = default;
};
// The identity of a regular file, by name or by open descriptor; none for anything else
// (a pipe, a device, a missing file), which a page cannot overwrite.
std::optional<FileIdentity> regular_file_identity(const std::string& path);
std::optional<FileIdentity> regular_file_identity(int descriptor);

// A program that embeds penscope (the web build) takes the pages itself in place of PNG
// files: each page that would be written, in order, with the colours it shows in.
class PageReceiver {
 public:
  virtual ~PageReceiver() = default;
  virtual void take_page(const Surface& surface, const BiosModeInfo& mode) = 0;
};

// Why a page may not be written to `path`, or empty when it may: penscope never writes
// over a file it did not make. A plot being read is never written over; any other existing
// regular file only when it is empty or already a file of the format written (by its first
// bytes: a PNG's signature, an SVG's XML or svg tag, a PDF's header). Anything else (a
// folder, a device, a pipe, a missing file) is left to the write itself. The message names
// the file and says why.
std::string overwrite_refusal(const std::string& path, const std::vector<FileIdentity>& plot_files,
                              PageFormat format = PageFormat::png);
// The same test for the first page a plot would write through `pattern` (PngPages' PATH),
// made before anything is read or written; "-" (standard output) is never refused.
std::string first_page_refusal(const std::string& pattern, const std::vector<FileIdentity>& plot_files,
                               PageFormat format = PageFormat::png);

// Pages drawn as vector documents while the plot is read (vector_pages.cpp): a page is
// complete when it ends, and PngPages only decides its name, in the order pages end.
class PageDocuments {
 public:
  virtual ~PageDocuments() = default;
  virtual PageFormat format() const = 0;
  // All pages go into one document (PDF) rather than a file each (SVG).
  virtual bool one_document() const = 0;
  // The oldest page finished and not yet placed: into the one document, or to its own file
  // `path` (standard output when `to_stdout`). Returns the reason it failed, or empty.
  virtual std::string place(const std::string& path, bool to_stdout) = 0;
  // ... is left out.
  virtual void drop() = 0;
  // The one document, complete, goes to `path`; the reason it failed, or empty.
  virtual std::string finish(const std::string& path, bool to_stdout) = 0;
};

class ProgressLine;

// The pages of one plot as PNG files, or SVG or PDF (write_documents). Where they go, by PATH:
// - holding %d: every page numbered, the number in place of %d;
// - "-": standard output, which takes a single page;
// - an existing file that is not a regular one (/dev/null, a pipe): every page, as is;
// - otherwise PATH itself for a plot of one page, STEM-1.png, STEM-2.png, ... for more.
// A blank last page after pages already finished is not written: a plot that ends with PG
// keeps one page. The first page waits in memory until the next shows whether it needs
// a number. The first failure (a write, the page limit) is said once and ends the run.
// A PDF holds every page in the one file PATH names.
class PngPages final : public PageSink {
 public:
  // pattern: PATH, where %% stands for a % (default_png_path and output_path_for write a
  // plot's own % so); plot_name names the plot in messages; max_pages is the page limit.
  PngPages(std::string pattern, std::string plot_name, int max_pages, std::FILE* err);

  // No page is ever written onto this file (a plot being read), nor onto a file that is
  // not a picture penscope could have made (overwrite_refusal).
  void guard(const FileIdentity& plot_file) { guarded_.push_back(plot_file); }

  bool page_finished(const Surface& surface, uint8_t bios_mode) override;
  bool plot_finished(const Surface& surface, uint8_t bios_mode) override;
  // The plot ended before its last page was finished (it could not be read to its end):
  // pages finished so far are kept, the unfinished one is dropped.
  bool plot_abandoned();
  // After plot_finished: the one document (PDF) of every page is written; false when it
  // could not be (said).
  bool finish();

  // Pages are shown for paper and light screens (--light): the palette changes, not the pixels.
  void show_light() { light_ = true; }
  // Only these pages are written (--pages); the others are counted and dropped, so a page
  // keeps the name it has without a range.
  void select(const PageRange& pages) { selected_ = pages; }
  // Every page goes to `receiver` as it is finished, none to a file.
  void hand_to(PageReceiver& receiver) {
    receiver_ = &receiver;
    target_ = Target::receiver;
  }
  // A line that shows on the terminal while pages are written, wiped before a message.
  void say_beside(ProgressLine* progress) { progress_ = progress; }
  // The pages are `documents`' vector pages in place of PNG pictures of the screen.
  void write_documents(PageDocuments& documents);
  // Where page `number`'s file will be (for a temporary file beside it), and whether pages
  // go to a stream (standard output, a device) rather than to files of their own.
  std::string page_path(int number) const;
  bool streamed() const {
    const Target t = target_ == Target::document ? stream_target_ : target_;
    return t == Target::standard_output || t == Target::device;
  }

  int pages_written() const { return written_; }
  bool all_blank() const { return !drawn_page_written_; }  // no page written shows anything
  bool stopped() const { return stopped_; }

 private:
  enum class Target { file, numbered, standard_output, device, receiver, document };

  bool take(const Surface& surface, uint8_t bios_mode, bool last);
  bool release_held(bool only_page);
  bool write(const std::string& path, const Surface& surface, uint8_t bios_mode);
  bool written(const Surface& surface);
  bool skipped();  // a page not wanted
  bool stop(const std::string& message);
  // Whether `path` may be written; said and stopped when not.
  bool may_write(const std::string& path, bool to_stdout);
  std::string numbered_path(int number) const;

  std::string pattern_;
  std::string path_;  // the pattern as a name of its own: PATH as it is written
  std::string plot_name_;
  int max_pages_;
  std::FILE* err_;
  Target target_ = Target::file;
  std::vector<FileIdentity> guarded_;
  PageRange selected_;
  PageReceiver* receiver_ = nullptr;
  PageDocuments* documents_ = nullptr;
  PageFormat format_ = PageFormat::png;
  Target stream_target_ = Target::file;  // a document's own target: file, standard output, device

  int pages_ = 0;  // pages finished and kept, the held one included
  int written_ = 0;
  bool drawn_page_written_ = false;
  bool stopped_ = false;
  bool holding_ = false;
  bool light_ = false;
  ProgressLine* progress_ = nullptr;
  Surface held_;
  uint8_t held_mode_ = 0;
};

// --thumbnail's sink: the first page asked for that draws anything goes to `png` as the
// plot's only page, and the run stops there: the rest of the plot is never read.
class ThumbnailPage final : public PageSink {
 public:
  ThumbnailPage(PngPages& png, const PageRange& pages) : png_(png), pages_(pages) {}
  bool page_finished(const Surface& surface, uint8_t bios_mode) override { return !take(surface, bios_mode); }
  bool plot_finished(const Surface& surface, uint8_t bios_mode) override;
  bool taken() const { return taken_; }

 private:
  bool take(const Surface& surface, uint8_t bios_mode);  // true once the page is taken

  PngPages& png_;
  const PageRange& pages_;
  int page_ = 0;
  bool taken_ = false;
};

// ---- Frames with square pixels: --size and the window's zoom (view_frames.cpp) ----

// Normalised units per plotter unit on each axis (they differ: the hard-clip rectangle fills
// the plot area); none on paper that no double can scale.
struct NdcPerPlotterUnit {
  double x = 0, y = 0;
};
std::optional<NdcPerPlotterUnit> ndc_per_plotter_unit(const Run& run);

// A rectangle of width x height plotter units centred on a normalised point, to be shown
// whole on a screen `columns` x `rows` pixels across between its outer pixel centres, whose
// pixels are pixel_aspect times as tall as wide.
struct SquareFrameRequest {
  double width, height;
  double centre_x, centre_y;
  NdcPerPlotterUnit scale;
  double columns, rows;
  double pixel_aspect = 1;
};
// The frame that shows it with one scale in plotter units on both axes (as the screen shows
// its pixels), centred; none when no double can scale it.
std::optional<DeviceTransform> square_frame(const SquareFrameRequest& request);

// --size: the paper's drawing area fitted into the display with square pixels and centred,
// clipped as the plotter clips. Lines, text and hatching keep their size on the paper.
DeviceTransform paper_frame_on_display(const Run& run);

// The frame zoomed by `factor` about the pixel (x, y) (rows counted upward), which keeps
// showing the same point; moved by (dx, dy) pixels. A frame no double can hold stays as it was.
DeviceTransform zoomed_frame(const DeviceTransform& frame, double factor, double x, double y);
DeviceTransform panned_frame(const DeviceTransform& frame, double dx, double dy);

// ---- Pages drawn again at another scale: the window's zoom (page_redraw.cpp) ----

// A plot as it can be read again to draw one of its pages anew: its file by name, or the copy
// kept of what cannot be read twice (standard input, a pipe), and the plotter's options.
class PlotSource {
 public:
  // A regular file, read again by its name.
  PlotSource(const ViewerOptions& options, bool fitted);
  // A copy, read again from its start through a descriptor of its own (taken from `copy`).
  PlotSource(const ViewerOptions& options, bool fitted, std::FILE* copy);
  ~PlotSource();
  PlotSource(const PlotSource&) = delete;
  PlotSource& operator=(const PlotSource&) = delete;

  // The plot from its start; null when it cannot be read again.
  std::unique_ptr<PlotInput> open() const;
  // The plotter's options for a reading on a display of width x height pixels.
  ViewerOptions options_for(Extent size) const;
  bool fitted() const { return fitted_; }  // drawn with --fit: only an input window clips

 private:
  ViewerOptions options_;  // without its input
  bool fitted_;
  int descriptor_ = -1;
};

// Where the plot being previewed (options.plotter_input) can be read again: its file by name;
// under --fit the copy it is read from; otherwise a copy made now, which plotter_input then
// reads. Null for a plot held in memory, and when no copy can be kept (failed, errno saying
// why). A failed read while copying is left in read_error.
std::shared_ptr<const PlotSource> plot_source_for_redraws(ViewerOptions& options, bool fitted, int& read_error,
                                                          bool& failed);

// One page drawn anew: page `page` (from 1) of the plot, on a display of `size` square pixels,
// through `frame` (normalised units to its pixels).
struct PageRedraw {
  std::shared_ptr<const PlotSource> source;
  int page = 1;
  Extent size;
  DeviceTransform frame;
};

// Draws the page into `picture` (the display's colour values; kVirtualDisplayMode's palette):
// the pages before it are read without drawing, the rest of the plot is not read. False when
// the plot cannot be read again, has no such page, or `overtaken` said so while it drew.
bool redraw_page(const PageRedraw& redraw, Surface& picture, bool (*overtaken)(void*), void* context);

// Draws pages anew on a thread of its own, one at a time: a request that comes while one is
// drawn overtakes it, and the one overtaken is dropped unfinished.
class PageRedrawer {
 public:
  PageRedrawer();
  ~PageRedrawer();
  PageRedrawer(const PageRedrawer&) = delete;
  PageRedrawer& operator=(const PageRedrawer&) = delete;

  // Returns the request's number, which take() gives back with its picture.
  uint64_t request(PageRedraw redraw);
  // The picture of the newest request, once it is drawn; false until then (or when it failed).
  bool take(Surface& picture, uint64_t& number);
  bool busy() const;  // a request waits, is being drawn, or its picture waits to be taken

 private:
  struct State;
  void work();
  std::unique_ptr<State> state_;
};

// ---- The window ----

// The screen of every plot of one call in one desktop window: drawn live, paused on as a
// viewer would be, and kept page by page to step through at the end.
class WindowPreview final : public Clock {
 public:
  // Opens the window; false (with the failure and its reason) when no display can be
  // had, or no SDL2 to open a window with.
  bool open(WindowFailure& failure, std::string& error);

  // The sink for one plot's pages, drawn on `pc`'s screen; `png` (may be null) also
  // receives every page. `pc` is looked at during pauses until plot_ended().
  PageSink& pages_for(const std::string& plot_name, const PcPlatform& pc, PageSink* png);
  // The plot's run, looked at as each page is kept, and where it can be read again to zoom
  // in on its pages (null: its pages cannot be zoomed).
  void zoom_from(const Run& run, std::shared_ptr<const PlotSource> source);
  // The plot's machine is gone: nothing may look at it until the next plot's pages_for.
  void plot_ended() {
    live_ = nullptr;
    live_run_ = nullptr;
  }

  // Pauses last as long as on a plotter's screen; a key or click ends one early: the
  // clock then runs ahead by the time that is left.
  std::time_t now() override;
  void yield() override;

  // After the last plot: the last page stays; Page Up / Page Down step through the pages,
  // the wheel and + - 0 zoom, a drag and the arrow keys pan, until the viewer closes the window.
  void browse();
  bool quit() const { return quit_; }
  // Pages are shown for light screens (--light): the palette changes, not the pixels.
  void show_light() { light_ = true; }
  // Only these pages of each plot are shown and kept (--pages); the others are drawn
  // unseen, without pauses.
  void select(const PageRange& pages) { selected_ = pages; }

 private:
  class Pages final : public PageSink {
   public:
    explicit Pages(WindowPreview& owner) : owner_(owner) {}
    bool page_finished(const Surface& surface, uint8_t bios_mode) override;
    bool plot_finished(const Surface& surface, uint8_t bios_mode) override;
    bool drawing(const Surface& surface, uint8_t bios_mode) override;
    std::string plot_name;
    PageSink* png = nullptr;
    int page = 1;

   private:
    WindowPreview& owner_;
  };

  bool shown_live() const { return selected_.contains(pages_.page); }
  void show(const Surface& surface, uint8_t bios_mode, const std::string& title);
  void keep(const Surface& surface, uint8_t bios_mode);
  // What a kept page needs to be drawn anew at a zoom.
  struct ZoomablePage {
    std::shared_ptr<const PlotSource> source;  // null: not zoomable
    int page = 0;
    DeviceTransform screen;  // normalised units to the kept screen's pixels
    int screen_width = 0, screen_height = 0;
    bool four_by_three = true;
    NdcPerPlotterUnit scale;
  };
  // The zoomed view of the page shown: its frame on the window's pixels, and how far in.
  struct Zoom {
    bool on = false;
    DeviceTransform frame;
    double factor = 1;
    uint64_t wanted = 0;  // the redraw whose picture is awaited
  };

  void show_kept(size_t index);
  void react(WindowEvent event);
  // Zooming and panning the page kept at `index`; false when the event is none of theirs.
  bool zoom(size_t index, WindowEvent event);
  DeviceTransform whole_page_frame(const ZoomablePage& page, Extent out) const;
  void ask_redraw(size_t index);
  void show_redrawn(size_t index);
  std::string live_title() const;
  std::string kept_title(size_t index) const;

  std::unique_ptr<ScreenWindow> window_;
  PageHistory history_;
  std::deque<std::string> kept_names_;  // "FILE, page N" of each kept page
  std::deque<ZoomablePage> kept_zoom_;  // beside each kept page
  Pages pages_{*this};
  const PcPlatform* live_ = nullptr;  // the machine drawing, for refreshes during pauses
  const Run* live_run_ = nullptr;
  std::shared_ptr<const PlotSource> live_source_;
  std::unique_ptr<PageRedrawer> redrawer_;
  Zoom zoom_;
  Surface redrawn_;
  uint32_t last_shown_ = 0;
  uint32_t showing_ = 0;  // milliseconds the last picture took to show
  bool stale_ = false;
  bool quit_ = false;
  bool light_ = false;
  PageRange selected_;
  std::time_t skipped_ = 0;  // seconds the clock has run ahead of the time of day
};

// ---- The terminal ----

// The screen of every plot of one call drawn in the terminal on standard output: each page
// once it is complete, below the one before, with a caption; paused on as a viewer would be.
class TerminalPreview final : public Clock {
 public:
  // Starts drawing in `mode` (detect: the best the terminal speaks). With `read_keys` a key
  // pressed in the terminal ends a pause early. False (with the reason) when libchafa
  // cannot be loaded.
  bool open(TerminalMode mode, bool read_keys, std::FILE* err, std::string& error);

  // The sink for one plot's pages, drawn on `pc`'s screen; `png` (may be null) also
  // receives every page. `pc` is looked at during pauses until plot_ended().
  PageSink& pages_for(const std::string& plot_name, const PcPlatform& pc, PageSink* png);
  // The plot's machine is gone: nothing may look at it until the next plot's pages_for.
  void plot_ended() { live_ = nullptr; }

  // Pauses last as long as on a plotter's screen, showing the page; a key ends one early:
  // the clock then runs ahead by the time that is left.
  std::time_t now() override;
  void yield() override;
  // Pages are shown for light screens (--light): the palette changes, not the pixels.
  void show_light() { light_ = true; }
  // Only these pages of each plot are drawn (--pages); the others pass unseen, without pauses.
  void select(const PageRange& pages) { selected_ = pages; }

 private:
  class Pages final : public PageSink {
   public:
    explicit Pages(TerminalPreview& owner) : owner_(owner) {}
    bool page_finished(const Surface& surface, uint8_t bios_mode) override;
    bool plot_finished(const Surface& surface, uint8_t bios_mode) override;
    std::string plot_name;
    PageSink* png = nullptr;
    int page = 1;

   private:
    TerminalPreview& owner_;
  };

  // Draws the page unless it is the very picture shown last; false when the terminal
  // cannot be written to (said once).
  bool show(const Surface& surface, uint8_t bios_mode);

  std::unique_ptr<TerminalScreen> screen_;
  std::unique_ptr<TerminalKeys> keys_;
  std::FILE* err_ = stderr;
  Pages pages_{*this};
  const PcPlatform* live_ = nullptr;  // the machine drawing, for the page a pause shows
  long page_serial_ = 0;              // counts the pages of the whole call
  long shown_serial_ = -1;            // the page shown last, and its pixels
  std::vector<uint8_t> shown_pixels_;
  bool broken_ = false;
  bool light_ = false;
  PageRange selected_;
  std::time_t skipped_ = 0;  // seconds the clock has run ahead of the time of day
};

// ---- The progress line (progress.cpp) ----

// The progress line's text after "penscope: ": "NAME: 45 %, page 3", or with no size known
// (a pipe) "NAME: 12.3 MB read, page 3"; page 0 is --fit's first reading ("measuring").
std::string progress_text(const std::string& plot_name, uint64_t read, std::optional<uint64_t> size, int page);

// How far a long plot has come, on one line of the terminal standard error is: the share of
// the input read and the page being drawn. It appears once the plot has taken a second, is
// redrawn at most four times a second, and is cleared at the end and before penscope's
// own messages. It looks at the clock only where the reading pauses anyway: at each refill of
// the input buffer, every few thousand instructions and at page ends; never per byte.
class ProgressLine final : public PageSink {
 public:
  ProgressLine(std::FILE* terminal, std::string plot_name);
  ~ProgressLine() override { unfollow(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // The reading whose share is shown (its size known when it is a regular file); page 0
  // stands for --fit's first reading. unfollow() lets go of it.
  void follow(PlotInput& input, int page);
  void unfollow();
  // The pages go on to `pages`, counted as they end.
  void pass_pages_to(PageSink& pages) { pages_ = &pages; }
  // Wipes the line off the terminal, if it shows; it comes back at the next look.
  void clear();

  bool page_finished(const Surface& surface, uint8_t bios_mode) override;
  bool plot_finished(const Surface& surface, uint8_t bios_mode) override;
  bool drawing(const Surface& surface, uint8_t bios_mode) override;

 private:
  static void look_now(void* self) { static_cast<ProgressLine*>(self)->look(); }
  void look();

  std::FILE* terminal_;
  std::string plot_name_;
  PageSink* pages_ = nullptr;
  PlotInput* input_ = nullptr;
  std::optional<uint64_t> size_;
  int page_ = 1;
  int64_t started_ms_ = 0;
  int64_t shown_ms_ = 0;  // when the line was last drawn
  bool showing_ = false;
};

// ---- Previewing ----

// What every plot of one call shares.
struct PreviewSettings {
  AdapterKind adapter = AdapterKind::vga;
  bool adapter_chosen = false;  // --adapter named it
  bool pauses_enabled = false;
  std::optional<std::string> output;
  int max_pages = kDefaultMaxPages;
  WindowPreview* window = nullptr;  // --window: the screen is shown there
  TerminalPreview* terminal = nullptr;  // --term: ... or there
  Console console;
  bool progress = false;  // a progress line on standard error, a terminal, for long plots
  std::vector<FileIdentity> plot_files;  // guarded against every page
  PictureOptions picture;
  PageRange pages;         // --pages
  int thumbnail_side = 0;  // --thumbnail=S; 0: none
  PageReceiver* receiver = nullptr;  // takes the pages in place of PNG files
  PageFormat format = PageFormat::png;
};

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
  // What the page drew since the last take.
  PageExtent take();

 private:
  void take_box(Rect box, const Rect& clip);
  void extend(double x, double y);

  PageExtent page_;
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

// ---- Vector pages: SVG and PDF (vector_pages.cpp) ----

// The drawing as SVG or PDF pages at the paper's true size: it observes the strokes and
// areas the kernel draws, writes each page's document as they come into a temporary file
// (beside its final name, so that no half-written file ever bears that name), and stands in
// front of the page files, which name the pages and check what they would write over.
// One plotter unit is 0.025 mm; the drawing sits on the paper as the plotter places it, its
// hard-clip area in the middle, or (--fit) on a page of the drawing's own extent and margin.
class VectorPages final : public DrawingObserver, public PageSink, public PageDocuments {
 public:
  // Pages in `files`' names, in the screen's colours (`light`: dark pens on white).
  VectorPages(PageFormat format, PngPages& files, bool light);
  ~VectorPages() override;  // removes every temporary file left
  VectorPages(const VectorPages&) = delete;
  VectorPages& operator=(const VectorPages&) = delete;

  // The run drawn from: its paper, its plot area and its palette; the kernel reports to this.
  void watch(Run& run);
  // --fit: each page is the size of what the first reading measured it to draw.
  void fitted_by(const PageFitter& fitter) { fitter_ = &fitter; }

  void stroke(const Stroke& stroke, const Rect& clip) override;
  void fill(const FilledArea& area, const Rect& clip) override;

  bool page_finished(const Surface& surface, uint8_t bios_mode) override;
  bool plot_finished(const Surface& surface, uint8_t bios_mode) override;
  bool drawing(const Surface& surface, uint8_t bios_mode) override { return files_.drawing(surface, bios_mode); }

  PageFormat format() const override { return format_; }
  bool one_document() const override { return format_ == PageFormat::pdf; }
  std::string place(const std::string& path, bool to_stdout) override;
  void drop() override;
  std::string finish(const std::string& path, bool to_stdout) override;

 private:
  // A document on its way: the file it is written into and what became of it.
  struct Written {
    std::string temporary;      // its name; empty for an unnamed file (pages for a stream)
    std::FILE* file = nullptr;  // open until placed
    int error = 0;              // the errno of the first failure
  };
  bool page_open() const { return document_ != nullptr; }
  void begin_page();
  void end_page();
  void open_file(int page_number);
  void set_clip(const Rect& clip);
  StrokeLook look_of(const StrokeInk& ink) const;
  Rgb colour(int index) const;
  PagePoint on_page(double x, double y) const { return {x * kx_ + bx_, y * ky_ + by_}; }
  // Closes the file, keeps the first error; then unlinks it when `remove`.
  static int close(Written& w, bool remove);
  // The document's bytes onto `path` or standard output.
  static int copy_out(std::FILE* from, const std::string& path, bool to_stdout);
  // The finished file `temporary` becomes `path`; 0 or the errno.
  static int move_into_place(const std::string& temporary, const std::string& path);

  PageFormat format_;
  PngPages& files_;
  bool light_;
  Run* run_ = nullptr;
  const PageFitter* fitter_ = nullptr;

  Written current_;                      // the file being written (a PDF's for every page)
  std::unique_ptr<VectorDocument> document_;
  std::deque<Written> finished_;         // SVG pages ended and not yet placed
  int pages_begun_ = 0;
  int pages_kept_ = 0;
  bool page_begun_ = false;              // the current page has begun
  // Normalised units -> millimetres on the page.
  double kx_ = 0, ky_ = 0, bx_ = 0, by_ = 0;
  const uint8_t (*palette_)[3] = nullptr;  // the screen's colours, or their light shades
  bool clip_set_ = false;
  Rect clip_;
  std::vector<PagePoint> fill_points_;
  std::vector<size_t> fill_ends_;
};

// ---- One plot, one call ----

// Every field of `options` but the input.
ViewerOptions options_without_input(const ViewerOptions& options);

// penscope's own line beside the plotter's "Error opening source file": the file and the
// system's reason (errno `error` as open_plot_file left it).
void say_why_not_opened(std::FILE* err, const std::string& file, int error);

// Interprets one plot (options.plotter_input, already opened) and shows its pages;
// returns the exit status.
int preview_plot(ViewerOptions& options, const PreviewSettings& settings, Clock& clock);

// A new temporary file in $TMPDIR (else /tmp), opened for reading and writing, whose name
// is removed at once: nothing is left behind, whatever becomes of the program. Null, with
// errno, when none can be made.
std::FILE* anonymous_temporary_file();
// Copies what is left of `from` into a new anonymous temporary file, rewound; null (with
// errno) when the copy cannot be kept. A failed read of `from` ends the copy and is left in
// read_error.
std::FILE* copy_to_temporary_file(std::FILE* from, int& read_error);
// A stream that takes whatever is written and keeps nothing: the console of a reading whose
// messages were said already.
std::FILE* discarding_stream();

// Previews `files` up to `jobs` at a time into PNG files (--jobs), with `common`'s plotter
// options; each plot's messages are given out whole, in the order of the files. Returns the
// highest exit status.
int preview_at_once(const std::vector<std::string>& files, const ViewerOptions& common,
                    const PreviewSettings& settings, int jobs);

// The whole program: args[0] is the program path, hpgl_env the HPGL variable or null. With
// a receiver, the pages go there in place of PNG files, one plot after the other.
int penscope_main(const std::vector<std::string>& args, const char* hpgl_env, PageReceiver* receiver = nullptr);

}  // namespace penscope
