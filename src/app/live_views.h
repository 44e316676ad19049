// Where the screen is shown as it is drawn: frames with square pixels and pages drawn again
// for the window's zoom, the window, the terminal, the progress line, and the settings every
// plot of one call shares.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/page_files.h"
#include "gfx/device.h"
#include "interp/interp.h"
#include "platform/page_sink.h"
#include "platform/pc.h"
#include "platform/surface.h"
#include "platform/terminal.h"
#include "platform/window.h"

namespace penscope {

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

}  // namespace penscope
