// Vector pages: SVG and PDF drawn from what the kernel is seen to draw.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/page_files.h"
#include "core/run.h"
#include "gfx/observer.h"
#include "platform/page_sink.h"
#include "platform/vector_document.h"

namespace penscope {

class PageFitter;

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

}  // namespace penscope
