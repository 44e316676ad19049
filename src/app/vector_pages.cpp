// SVG and PDF pages: the kernel's strokes and areas, clipped and dashed as the screen shows
// them, at the paper's true size in millimetres.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "app/fit.h"
#include "app/options.h"
#include "app/page_files.h"
#include "app/temporary_files.h"
#include "app/vector_pages.h"

namespace penscope {
namespace {

// With 40 plotter units to the millimetre, a hard-clip span of 10000 units is 250 mm on the page.
constexpr double kMillimetresPerPlotterUnit = 0.025;
constexpr double kMillimetresPerMil = 0.0254;
// A plotter's pen, and the narrowest line a page shows (a pen of width 0 is the finest).
constexpr double kPlotterPenMillimetres = 0.35;
// Lower bound on a wide line's width in look_of, so a pen of width 0 still shows.
constexpr double kFinestPenMillimetres = 0.05;
// --fit: a drawing of no size (a point) sits in the middle of a square of this side.
constexpr double kPointPageMillimetres = 10;

// A new file beside `final_path` under a name of its own; null (errno set) when none can
// be made there. Made with the mode any new file gets, as the final one would be.
std::FILE* file_beside(const std::string& final_path, std::string& name) {
  // The counter is shared by every call and thread, and together with the process id it gives each
  // call a fresh name before any clash with files of other programs.
  static std::atomic<unsigned> serial{0};
  const size_t slash = final_path.find_last_of('/');
  // The folder keeps its trailing slash: "out/p.svg" gives "out/" and the name
  // "out/.penscope-<pid>-<n>.part"; a bare "p.svg" gives "./.penscope-…". Staying in the same
  // folder lets rename replace the final file later.
  const std::string folder = slash == std::string::npos ? "." : final_path.substr(0, slash + 1);
  // Only a name that exists already (EEXIST) is tried again, up to 100 times; any other error ends
  // the loop with errno kept for the caller.
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + (slash == std::string::npos ? "/" : "") + ".penscope-" + std::to_string(getpid()) + "-" +
           std::to_string(serial++) + ".part";
    // O_EXCL makes sure an existing file is never opened and written over; 0666 is narrowed by the
    // umask, as for any new file.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      std::FILE* file = fdopen(fd, "wb");
      if (!file) ::close(fd);
      return file;
    }
    if (errno != EEXIST) break;
  }
  name.clear();
  return nullptr;
}

}  // namespace

// Returns 0 or an errno value. A missing or regular target is replaced by renaming; any other
// existing target receives a copy of the bytes and the temporary is removed.
int VectorPages::move_into_place(const std::string& temporary, const std::string& path) {
  // Never renamed over anything but a regular file: a device or a pipe takes the bytes.
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    std::FILE* from = std::fopen(temporary.c_str(), "rb");
    if (!from) return errno != 0 ? errno : EIO;
    const int error = copy_out(from, path, false);
    std::fclose(from);
    unlink(temporary.c_str());
    return error;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
}

VectorPages::VectorPages(PageFormat format, PngPages& files, bool light)
    : format_(format), files_(files), light_(light) {}

// Temporaries of pages never placed or dropped are closed and unlinked here.
VectorPages::~VectorPages() {
  close(current_, true);
  for (Written& w : finished_) close(w, true);
}

// run_ must be set before the first drawing call, since begin_page reads the kernel and plotter
// state through it.
void VectorPages::watch(Run& run) {
  run_ = &run;
  run.kernel.gfx_set_observer(this);
}

// Keeps the first error seen; a failed fclose with errno 0 is reported as EIO. With remove, a
// named temporary is unlinked and forgotten.
int VectorPages::close(Written& w, bool remove) {
  if (w.file && std::fclose(w.file) != 0 && w.error == 0) w.error = errno != 0 ? errno : EIO;
  w.file = nullptr;
  if (remove && !w.temporary.empty()) unlink(w.temporary.c_str());
  if (remove) w.temporary.clear();
  return w.error;
}

void VectorPages::open_file(int page_number) {
  current_ = {};
  // Cleared so that a failure that sets no errno is recorded as EIO, not as a stale value.
  errno = 0;
  if (files_.streamed())
    current_.file = anonymous_temporary_file();
  else
    current_.file = file_beside(files_.page_path(page_number), current_.temporary);
  if (!current_.file) current_.error = errno != 0 ? errno : EIO;
  // document_ exists only when a file opened; every drawing method checks it, so a page whose file
  // failed draws nothing and keeps its error.
  const VectorFormat format = format_ == PageFormat::pdf ? VectorFormat::pdf : VectorFormat::svg;
  if (current_.file) document_ = VectorDocument::make(format, current_.file);
}

void VectorPages::begin_page() {
  page_begun_ = true;
  ++pages_begun_;
  // SVG opens one file per page; PDF opens a single file on the first page and adds every later
  // page to it.
  if (format_ == PageFormat::svg || pages_begun_ == 1) open_file(pages_begun_);
  clip_set_ = false;
  if (!document_) return;
  // The palette is taken per page, from the mode in force when the page begins.
  const BiosModeInfo& mode = bios_mode_info(run_->kernel.state().bios_mode);
  palette_ = light_ ? with_light_palette(mode).palette : mode.palette;

  // The hard-clip rectangle fills the plot area of the normalised space, and lies in the
  // middle of the paper.
  const PlotterState& ps = run_->plotter;
  const Rect& area = run_->kernel.state().plot_area;
  const double clip_width = (ps.hard_clip_max.x - ps.hard_clip_min.x) * kMillimetresPerPlotterUnit;
  const double clip_height = (ps.hard_clip_max.y - ps.hard_clip_min.y) * kMillimetresPerPlotterUnit;
  double width = ps.paper_mils.x * kMillimetresPerMil, height = ps.paper_mils.y * kMillimetresPerMil;
  // Normalised coordinates map to millimetres as k·v + b. With a clip of 250 mm over an area from
  // 0 to 1000, kx_ is 0.25; on paper 279.4 mm wide, bx_ is (279.4 − 250) / 2 = 14.7.
  kx_ = clip_width / (area.x_max - area.x_min);
  ky_ = clip_height / (area.y_max - area.y_min);
  bx_ = (width - clip_width) / 2 - area.x_min * kx_;
  by_ = (height - clip_height) / 2 - area.y_min * ky_;

  // The fitter's measurements are indexed from 0, pages_begun_ from 1.
  const PageExtent* measured = fitter_ ? fitter_->measured_page(static_cast<size_t>(pages_begun_ - 1)) : nullptr;
  if (measured && measured->inked) {
    const PagePoint low = on_page(measured->extent.x_min, measured->extent.y_min);
    const PagePoint high = on_page(measured->extent.x_max, measured->extent.y_max);
    // The page becomes the inked extent plus a margin on each side proportional to its larger
    // side; an extent under one plotter unit gets a 10 mm square with no margin.
    const double larger = std::max(high.x - low.x, high.y - low.y);
    const double margin = larger >= kMillimetresPerPlotterUnit ? larger * kFitMarginShare : 0;
    width = larger >= kMillimetresPerPlotterUnit ? high.x - low.x + 2 * margin : kPointPageMillimetres;
    height = larger >= kMillimetresPerPlotterUnit ? high.y - low.y + 2 * margin : kPointPageMillimetres;
    // Shifts the offsets so the extent's centre lands on the new page's centre.
    bx_ -= (low.x + high.x) / 2 - width / 2;
    by_ -= (low.y + high.y) / 2 - height / 2;
  }
  document_->begin_page(width, height, colour(0));
}

void VectorPages::end_page() {
  // A page with nothing drawn is still begun, so it exists in the output.
  if (!page_begun_) begin_page();
  page_begun_ = false;
  if (format_ == PageFormat::pdf) {
    if (document_) document_->end_page();
    return;
  }
  if (document_) {
    const int error = document_->finish();
    if (current_.error == 0) current_.error = error;
    document_.reset();
  }
  // A named file is closed now (its last bytes written); an unnamed one is read back later.
  if (!current_.temporary.empty()) close(current_, false);
  // finished_ is a queue: place and drop take pages oldest first, in the order they ended.
  finished_.push_back(current_);
  current_ = {};
}

bool VectorPages::page_finished(const Surface& surface, uint8_t bios_mode) {
  end_page();
  return files_.page_finished(surface, bios_mode);
}

bool VectorPages::plot_finished(const Surface& surface, uint8_t bios_mode) {
  end_page();
  return files_.plot_finished(surface, bios_mode);
}

// For PDF only the last page's keep flag is set; pages_kept_ counts kept PDF pages and stays 0 for
// SVG.
std::string VectorPages::place(const std::string& path, bool to_stdout) {
  if (format_ == PageFormat::pdf) {
    if (document_) document_->keep_page(true);
    ++pages_kept_;
    return {};
  }
  if (finished_.empty()) return "no page to write";
  Written w = finished_.front();
  finished_.pop_front();
  int error = w.error;
  if (error == 0 && w.temporary.empty()) {
    error = copy_out(w.file, path, to_stdout);
  } else if (error == 0 && (error = move_into_place(w.temporary, path)) == 0) {
    // Cleared so the close below does not unlink the file just moved into place.
    w.temporary.clear();  // it is the page's file now
  }
  close(w, true);
  return error == 0 ? std::string() : std::strerror(error);
}

void VectorPages::drop() {
  if (format_ == PageFormat::pdf) {
    if (document_) document_->keep_page(false);
    return;
  }
  if (finished_.empty()) return;
  close(finished_.front(), true);
  finished_.pop_front();
}

// For SVG, pages_kept_ is 0, so this only closes current_, which end_page has left empty.
std::string VectorPages::finish(const std::string& path, bool to_stdout) {
  if (pages_kept_ == 0) {  // no page asked for: no document
    close(current_, true);
    return {};
  }
  int error = current_.error;
  if (document_ && error == 0) error = document_->finish();
  document_.reset();
  if (error == 0 && current_.temporary.empty()) {
    error = copy_out(current_.file, path, to_stdout);
  } else if (error == 0 && close(current_, false) == 0 && (error = move_into_place(current_.temporary, path)) == 0) {
    current_.temporary.clear();
  }
  // Picks up an error from the close just above.
  if (error == 0) error = current_.error;
  close(current_, true);
  return error == 0 ? std::string() : std::strerror(error);
}

int VectorPages::copy_out(std::FILE* from, const std::string& path, bool to_stdout) {
  // The source was just written: its buffer is flushed and it is rewound before reading. Standard
  // output is flushed but never closed.
  if (std::fflush(from) != 0 || std::fseek(from, 0, SEEK_SET) != 0) return errno != 0 ? errno : EIO;
  std::FILE* to = to_stdout ? stdout : std::fopen(path.c_str(), "wb");
  if (!to) return errno != 0 ? errno : EIO;
  char buffer[1 << 16];
  int error = 0;
  size_t n;
  while (error == 0 && (n = std::fread(buffer, 1, sizeof buffer, from)) > 0)
    if (std::fwrite(buffer, 1, n, to) != n) error = errno != 0 ? errno : EIO;
  if (error == 0 && std::ferror(from)) error = EIO;
  if (std::fflush(to) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  if (!to_stdout && std::fclose(to) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  return error;
}

Rgb VectorPages::colour(int index) const {
  // Negative indices give entry 0; the cast wraps larger ones, so 257 reads entry 1.
  const uint8_t* rgb = palette_[static_cast<uint8_t>(index < 0 ? 0 : index)];
  return {rgb[0], rgb[1], rgb[2]};
}

StrokeLook VectorPages::look_of(const StrokeInk& ink) const {
  StrokeLook look;
  look.colour = colour(ink.colour);
  look.width = kPlotterPenMillimetres;
  // A thin line keeps the default ends and joins of StrokeLook.
  if (!ink.wide) return look;  // a plotter's pen, round
  // The pen is round on the paper: its width is the same from either axis.
  look.width = std::max(2 * ink.radius_x * kx_, kFinestPenMillimetres);
  switch (ink.attributes.end) {
    case LineEnd::butt: look.end = StrokeEnd::butt; break;
    case LineEnd::square: look.end = StrokeEnd::square; break;
    case LineEnd::triangular:  // nearest of the three ends a page knows
    case LineEnd::round: look.end = StrokeEnd::round; break;
  }
  switch (ink.attributes.join) {
    case LineJoin::mitre:
    case LineJoin::mitre_bevel: look.join = StrokeJoin::miter; break;
    case LineJoin::bevel:
    case LineJoin::none: look.join = StrokeJoin::bevel; break;
    case LineJoin::triangular:
    case LineJoin::round: look.join = StrokeJoin::round; break;
  }
  look.miter_limit = ink.attributes.mitre_limit;
  return look;
}

void VectorPages::set_clip(const Rect& clip) {
  // The same clip as last time is not sent again; the bytes of the rectangle are compared.
  if (clip_set_ && std::memcmp(&clip, &clip_, sizeof clip) == 0) return;
  clip_set_ = true;
  clip_ = clip;
  const bool bounded =
      std::isfinite(clip.x_min) && std::isfinite(clip.x_max) && std::isfinite(clip.y_min) && std::isfinite(clip.y_max);
  // An unbounded side means no clip at all.
  if (!bounded) return document_->clip(nullptr);
  const PagePoint low = on_page(clip.x_min, clip.y_min), high = on_page(clip.x_max, clip.y_max);
  // Min and max keep the box ordered whatever the signs of the scales.
  const PageBox box{std::min(low.x, high.x), std::min(low.y, high.y), std::max(low.x, high.x),
                    std::max(low.y, high.y)};
  document_->clip(&box);
}

void VectorPages::stroke(const Stroke& stroke, const Rect& clip) {
  if (!page_begun_) begin_page();
  if (!document_) return;
  Stroke piece = stroke;
  // A stroke wholly outside the clip draws nothing and leaves the document's clip unchanged.
  if (!clip_to(clip, piece.x1, piece.y1, piece.x2, piece.y2)) return;
  set_clip(clip);
  const StrokeLook look = look_of(stroke.ink);
  // Dashes are laid out with the page scales, so their lengths follow the paper.
  for_each_dash(piece, kx_, ky_, [&](double x1, double y1, double x2, double y2) {
    document_->line(on_page(x1, y1), on_page(x2, y2), look);
  });
}

void VectorPages::fill(const FilledArea& area, const Rect& clip) {
  if (!page_begun_) begin_page();
  if (!document_ || area.count == 0) return;
  set_clip(clip);
  fill_points_.clear();
  fill_ends_.clear();
  for (size_t i = 0; i < area.count; ++i) {
    const PolygonVertex& v = area.vertices[i];
    // fill_ends_ holds the end index of each ring: rings of 4 and 3 vertices give {4, 7}.
    if (i > 0 && (v.flags & kVertexStartsRing)) fill_ends_.push_back(fill_points_.size());
    fill_points_.push_back(on_page(v.x, v.y));
  }
  fill_ends_.push_back(fill_points_.size());
  Rgb ink = colour(area.paint.colour);
  const FillPaint& paint = area.paint;
  if (paint.kind != FillPaint::Kind::solid) {
    // A shade (FT 10) or a pattern of screen cells (FT 11) is a tone: the share of its cells
    // in the pen's colour, the rest paper.
    const Rgb paper = colour(0);
    // Level 16 gives a share of 0.25; a pen channel of 255 on paper 0 mixes to 0 + 255 · 0.25 +
    // 0.5, truncated to 64.
    double share = std::clamp(paint.level, 0, 64) / 64.0;
    // A pattern's share is its cells with a nonzero pen over all its cells: 8 of 32 gives 0.25.
    if (paint.kind == FillPaint::Kind::pattern && paint.pattern && !paint.pattern->pens.empty()) {
      const std::vector<uint8_t>& cells = paint.pattern->pens;
      share = static_cast<double>(cells.size() - static_cast<size_t>(std::count(cells.begin(), cells.end(), 0))) /
              static_cast<double>(cells.size());
    }
    const auto mix = [share](uint8_t pen, uint8_t back) {
      return static_cast<uint8_t>(back + (pen - back) * share + 0.5);
    };
    ink = {mix(ink.r, paper.r), mix(ink.g, paper.g), mix(ink.b, paper.b)};
  }
  document_->fill(fill_points_.data(), fill_ends_.data(), fill_ends_.size(), area.rule == FillRule::even_odd, ink);
}

}  // namespace penscope
