// Vector pages: SVG and PDF documents written as the drawing comes, in millimetres on the
// paper. Nothing here knows HP-GL: a page is a size, a background, clip boxes, runs of lines
// and filled paths, each in one colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace penscope {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

enum class StrokeEnd : uint8_t { butt, round, square };
enum class StrokeJoin : uint8_t { miter, round, bevel };

// How lines are drawn: colour, width in millimetres, ends and joins.
struct StrokeLook {
  Rgb colour;
  double width = 0.35;
  StrokeEnd end = StrokeEnd::round;
  StrokeJoin join = StrokeJoin::round;
  double miter_limit = 5;
  bool operator==(const StrokeLook&) const = default;
};

// A point on the page: millimetres from its lower left corner, y up.
struct PagePoint {
  double x, y;
};

struct PageBox {
  double x_min, y_min, x_max, y_max;
  bool operator==(const PageBox&) const = default;
};

enum class VectorFormat { svg, pdf };

// One document: an SVG holds one page, a PDF any number. Lines that continue one another in
// one look are joined into one path, and runs of chords that lie on one circle become arcs,
// so that a plot of many short lines stays small. Output goes through a buffer of the
// document's own; the first failed write is kept (errno) and everything after it is dropped.
class VectorDocument {
 public:
  // A point as written: units from the lower left corner.
  struct UnitPoint {
    int64_t x, y;
    bool operator==(const UnitPoint&) const = default;
  };

  // A document written onto `out`, which the caller opened and closes.
  static std::unique_ptr<VectorDocument> make(VectorFormat format, std::FILE* out);
  virtual ~VectorDocument() = default;

  void begin_page(double width, double height, Rgb background);
  // Everything after this is cut to `box` (null: to the page).
  void clip(const PageBox* box);
  void line(PagePoint from, PagePoint to, const StrokeLook& look);
  // Closed rings of points; ring_ends[i] is one past the last point of ring i.
  void fill(const PagePoint* points, const size_t* ring_ends, size_t rings, bool even_odd, Rgb colour);
  // The page is complete. A PDF keeps it only once told so (keep_page), in the order pages
  // ended: a page left out is not in the document.
  void end_page();
  virtual void keep_page(bool keep) { (void)keep; }
  // Ends the document and flushes it; returns 0 or the errno of the first failure.
  int finish();
  int error() const { return error_; }

 protected:
  // Coordinates are written in hundredths of a millimetre, whole numbers: finer than any
  // printer, and short.
  static constexpr double kUnitsPerMillimetre = 100;
  // Lines joined into one path at most; a longer run is written in parts, so that memory
  // stays flat however long a plot draws without lifting the pen.
  static constexpr size_t kLongestRun = 4096;

  explicit VectorDocument(std::FILE* out) : out_(out) {}

  static int64_t units(double millimetres);

  // The format's own parts. A run is a polyline of `count` points, count >= 2.
  virtual void open_page(int64_t width, int64_t height, Rgb background) = 0;
  virtual void set_clip(const PageBox* box) = 0;
  virtual void put_run(const StrokeLook& look, const UnitPoint* points, size_t count) = 0;
  virtual void put_fill(const std::vector<UnitPoint>& points, const std::vector<size_t>& ring_ends, bool even_odd,
                        Rgb colour) = 0;
  virtual void close_page() = 0;
  virtual void close_document() = 0;

  // Output. Bytes pass through a buffer to emit(), which a format may divert (a PDF
  // compresses its page contents).
  virtual void emit(const char* data, size_t size);
  void put(const char* text, size_t size);
  void put(const std::string& text) { put(text.data(), text.size()); }
  void put(const char* text);
  void put_number(int64_t value);
  // A value in units of 10^-decimals with its decimals ("279.4" for 27940, 2).
  void put_fixed(int64_t value, int decimals);
  void put_hundredths(int64_t value) { put_fixed(value, 2); }
  void put_colour_hex(Rgb colour);  // "#rrggbb"
  void put_byte(char c) {
    if (buffered_ == sizeof buffer_) flush();
    buffer_[buffered_++] = c;
  }
  void flush();
  void fail(int error) {
    if (error_ == 0) error_ = error;
  }

  int64_t page_height_ = 0;  // units
  uint64_t file_bytes_ = 0;  // bytes emitted onto the file so far

 private:
  void flush_run();

  std::FILE* out_;
  char buffer_[1 << 16];
  size_t buffered_ = 0;
  int error_ = 0;
  bool in_page_ = false;

  // The run of joined lines waiting to be written.
  std::vector<UnitPoint> run_;
  StrokeLook run_look_;
  std::vector<UnitPoint> fill_points_;
  std::vector<size_t> fill_ends_;
};

}  // namespace penscope
