// Vector pages written as the drawing comes: SVG and PDF, written here directly. Both are
// plain text around a few path operators; streaming them needs no library, keeps memory
// flat (a library that builds each page in memory does not) and costs a fraction of the time.
#include "platform/vector_document.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/convert.h"

namespace penscope {

// ---- What every format shares: joined runs of lines, numbers, output ----

int64_t VectorDocument::units(double millimetres) {
  // Rounded to the nearest unit; a point far off the page keeps a size every reader takes.
  constexpr double kFarthest = 1e12;
  double v = millimetres * kUnitsPerMillimetre;
  v = v < -kFarthest ? -kFarthest : v > kFarthest ? kFarthest : v;  // NaN stays, and becomes 0
  return truncate_to<int64_t>(v < 0 ? v - 0.5 : v + 0.5);
}

void VectorDocument::begin_page(double width, double height, Rgb background) {
  page_height_ = units(height);
  open_page(units(width), page_height_, background);
  in_page_ = true;
}

void VectorDocument::clip(const PageBox* box) {
  flush_run();
  set_clip(box);
}

void VectorDocument::line(PagePoint from, PagePoint to, const StrokeLook& look) {
  const UnitPoint a{units(from.x), units(from.y)}, b{units(to.x), units(to.y)};
  if (!run_.empty() && run_.back() == a && run_look_ == look && run_.size() < kLongestRun) {
    if (!(b == a)) run_.push_back(b);
    return;
  }
  flush_run();
  run_look_ = look;
  run_.push_back(a);
  run_.push_back(b);
}

void VectorDocument::fill(const PagePoint* points, const size_t* ring_ends, size_t rings, bool even_odd,
                          Rgb colour) {
  flush_run();
  fill_points_.clear();
  fill_ends_.clear();
  size_t start = 0;
  for (size_t r = 0; r < rings; ++r) {
    for (size_t i = start; i < ring_ends[r]; ++i) {
      const UnitPoint p{units(points[i].x), units(points[i].y)};
      if (i == start || !(p == fill_points_.back())) fill_points_.push_back(p);
    }
    if (fill_ends_.empty() ? !fill_points_.empty() : fill_points_.size() > fill_ends_.back())
      fill_ends_.push_back(fill_points_.size());
    start = ring_ends[r];
  }
  if (!fill_ends_.empty()) put_fill(fill_points_, fill_ends_, even_odd, colour);
}

void VectorDocument::end_page() {
  flush_run();
  if (in_page_) close_page();
  in_page_ = false;
}

int VectorDocument::finish() {
  end_page();
  close_document();
  flush();
  if (std::fflush(out_) != 0) fail(errno != 0 ? errno : EIO);
  return error_;
}

void VectorDocument::flush_run() {
  if (run_.size() >= 2) put_run(run_look_, run_.data(), run_.size());
  run_.clear();
}

void VectorDocument::emit(const char* data, size_t size) {
  if (error_ != 0 || size == 0) return;
  if (std::fwrite(data, 1, size, out_) != size) fail(errno != 0 ? errno : EIO);
  file_bytes_ += size;
}

void VectorDocument::flush() {
  const size_t n = buffered_;
  buffered_ = 0;
  emit(buffer_, n);
}

void VectorDocument::put(const char* text, size_t size) {
  if (size > sizeof buffer_ - buffered_) {
    flush();
    if (size > sizeof buffer_) return emit(text, size);
  }
  std::memcpy(buffer_ + buffered_, text, size);
  buffered_ += size;
}

void VectorDocument::put(const char* text) { put(text, std::strlen(text)); }

void VectorDocument::put_number(int64_t value) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  const bool negative = value < 0;
  uint64_t v = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (negative) *--p = '-';
  put(p, static_cast<size_t>(end - p));
}

void VectorDocument::put_fixed(int64_t value, int decimals) {
  if (value < 0) {
    put_byte('-');
    value = value == INT64_MIN ? INT64_MAX : -value;
  }
  int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  put_number(value / scale);
  int64_t fraction = value % scale;
  if (fraction == 0) return;
  // The decimals without their trailing zeros, written without the locale's say.
  while (fraction % 10 == 0) {
    fraction /= 10;
    scale /= 10;
  }
  char digits[20];
  int n = 0;
  for (int64_t s = scale / 10; s > 0; s /= 10) digits[n++] = static_cast<char>('0' + fraction / s % 10);
  put_byte('.');
  put(digits, static_cast<size_t>(n));
}

void VectorDocument::put_colour_hex(Rgb colour) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char text[7] = {'#',
                        kHex[colour.r >> 4], kHex[colour.r & 15],
                        kHex[colour.g >> 4], kHex[colour.g & 15],
                        kHex[colour.b >> 4], kHex[colour.b & 15]};
  put(text, sizeof text);
}

namespace {

const char* end_name(StrokeEnd end) {
  switch (end) {
    case StrokeEnd::butt: return "butt";
    case StrokeEnd::square: return "square";
    case StrokeEnd::round: break;
  }
  return "round";
}

const char* join_name(StrokeJoin join) {
  switch (join) {
    case StrokeJoin::miter: return "miter";
    case StrokeJoin::bevel: return "bevel";
    case StrokeJoin::round: break;
  }
  return "round";
}

// ---- Arcs: chords that lie on one circle, found again ----

// A plot draws circles, arcs and curves as chords. Where the chords of a run all stay within
// a tolerance of one circle, a page draws the arc itself through the same points: the same
// drawing within that distance, in a fraction of the bytes.

using UnitPoint = VectorDocument::UnitPoint;

struct Arc {
  double cx = 0, cy = 0, r = 0;
  double turn = 0;  // radians swept, whichever way
  bool counterclockwise = false;
};

constexpr double kLongestStep = 0.8;  // radians: the chords of an arc turn less

// How far an arc may stray from the chords it stands for, in units: a quarter of the pen's
// width, at most 0.05 mm (two plotter units), never below the rounding of points.
double arc_tolerance(int64_t pen_width) {
  constexpr int64_t kFarthest = 5, kNearest = 1;
  return static_cast<double>(std::clamp(pen_width > 0 ? pen_width / 4 : kFarthest, kNearest, kFarthest));
}

// The circle through three points; false when they lie on a line.
bool circle_through(const UnitPoint& a, const UnitPoint& b, const UnitPoint& c, Arc& arc) {
  const double bx = static_cast<double>(b.x - a.x), by = static_cast<double>(b.y - a.y);
  const double cx = static_cast<double>(c.x - a.x), cy = static_cast<double>(c.y - a.y);
  const double d = 2 * (bx * cy - by * cx);
  if (d == 0) return false;
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
  arc.cx = static_cast<double>(a.x) + ux;
  arc.cy = static_cast<double>(a.y) + uy;
  arc.r = std::sqrt(ux * ux + uy * uy);
  arc.counterclockwise = d > 0;
  return true;
}

// The angle the arc turns through from a to b.
double step_angle(const Arc& arc, const UnitPoint& a, const UnitPoint& b) {
  const double ax = static_cast<double>(a.x) - arc.cx, ay = static_cast<double>(a.y) - arc.cy;
  const double bx = static_cast<double>(b.x) - arc.cx, by = static_cast<double>(b.y) - arc.cy;
  return std::atan2(std::abs(ax * by - ay * bx), ax * bx + ay * by);
}

// Whether points first..last lie on the circle through three of them a third of the way
// apart, turning one way by at most a whole turn, every chord within `tolerance`.
bool on_one_arc(const UnitPoint* p, size_t first, size_t last, double tolerance, Arc& arc) {
  constexpr double kLargestRadius = 1e7;  // units: 100 m; beyond, the points are a line
  const size_t third = (last - first) / 3;
  if (!circle_through(p[first], p[first + third], p[last - third], arc) || !(arc.r < kLargestRadius)) return false;
  // A chord strays from its arc by r (1 - cos(step / 2)) at its middle.
  const double sagitta_cos = 1 - tolerance / arc.r;
  const double least_cos = sagitta_cos > 0 ? 2 * sagitta_cos * sagitta_cos - 1 : -1;  // cos(step) at the most
  const double longest_cos = std::cos(kLongestStep);
  const double way = arc.counterclockwise ? 1 : -1;
  const double fx = static_cast<double>(p[first].x) - arc.cx, fy = static_cast<double>(p[first].y) - arc.cy;
  double ax = fx, ay = fy, a_length = std::sqrt(fx * fx + fy * fy);
  // The turn is counted in whole turns, each time the points pass the first one's
  // direction, and the angle from there to the last: one arc tangent for the whole run.
  int whole_turns = 0;
  double side = 0, ahead = 1;  // the last point's side of the first one's direction, and its dot
  for (size_t k = first + 1; k <= last; ++k) {
    const double bx = static_cast<double>(p[k].x) - arc.cx, by = static_cast<double>(p[k].y) - arc.cy;
    const double length = std::sqrt(bx * bx + by * by);
    if (std::abs(length - arc.r) > tolerance) return false;
    const double cross = ax * by - ay * bx, dot = ax * bx + ay * by;
    if ((cross > 0) != arc.counterclockwise || cross == 0) return false;
    const double cos_step = dot / (a_length * length);
    if (cos_step < least_cos || cos_step < longest_cos) return false;
    const double now_side = way * (fx * by - fy * bx);
    ahead = fx * bx + fy * by;
    if (side < 0 && now_side >= 0 && ahead > 0) ++whole_turns;
    side = now_side;
    ax = bx;
    ay = by;
    a_length = length;
  }
  double rest = std::atan2(side, ahead);
  if (rest < 0) rest += 2 * M_PI;
  arc.turn = 2 * M_PI * whole_turns + rest;
  return arc.turn < 2 * M_PI + kLongestStep / 2;  // a whole turn and the rounding of its last point
}

// The farthest point from `first` that ends an arc of at least four chords, or `first`
// when none does.
size_t longest_arc(const UnitPoint* p, size_t count, size_t first, double tolerance, Arc& arc) {
  constexpr size_t kFewestChords = 4;
  if (first + kFewestChords >= count || !on_one_arc(p, first, first + kFewestChords, tolerance, arc)) return first;
  size_t good = first + kFewestChords, step = kFewestChords;
  Arc tried;
  // Longer by doubling, then back by halves.
  while (good + step < count && on_one_arc(p, first, good + step, tolerance, tried)) {
    good += step;
    arc = tried;
    step *= 2;
  }
  for (step /= 2; step > 0; step /= 2)
    if (good + step < count && on_one_arc(p, first, good + step, tolerance, tried)) {
      good += step;
      arc = tried;
    }
  return good;
}

// Whether the run goes once round one circle, back to its first point.
bool whole_circle(const UnitPoint* points, size_t count, double tolerance, Arc& circle) {
  constexpr size_t kFewestChords = 6;
  if (count <= kFewestChords) return false;
  const double dx = static_cast<double>(points[count - 1].x - points[0].x);
  const double dy = static_cast<double>(points[count - 1].y - points[0].y);
  return std::sqrt(dx * dx + dy * dy) <= tolerance && on_one_arc(points, 0, count - 1, tolerance, circle) &&
         circle.turn > 2 * M_PI - kLongestStep;
}

// A run as it is written: line(a, b) to each point not on an arc, piece(arc, a, b) for each
// piece of an arc through a run of points, each piece at most longest_piece(arc) radians and
// a chord's turn long.
template <class Longest, class Line, class Piece>
void trace_run(const UnitPoint* points, size_t count, double tolerance, Longest&& longest_piece, Line&& line,
               Piece&& piece) {
  size_t i = 0;
  while (i + 1 < count) {
    Arc arc;
    const size_t end = longest_arc(points, count, i, tolerance, arc);
    if (end == i) {
      line(points[i], points[i + 1]);
      ++i;
      continue;
    }
    const int pieces = static_cast<int>(arc.turn / longest_piece(arc)) + 1;
    double turned = 0;
    int next = 1;
    size_t from = i;
    for (size_t k = i + 1; k < end; ++k) {
      turned += step_angle(arc, points[k - 1], points[k]);
      if (turned >= arc.turn * next / pieces) {
        piece(arc, points[from], points[k]);
        from = k;
        ++next;
      }
    }
    piece(arc, points[from], points[end]);
    i = end;
  }
}

// ---- SVG: one page, in hundredths of a millimetre, y down ----

class SvgDocument final : public VectorDocument {
 public:
  explicit SvgDocument(std::FILE* out) : VectorDocument(out) {}

 private:
  void open_page(int64_t width, int64_t height, Rgb background) override {
    put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"");
    put_hundredths(width);
    put("mm\" height=\"");
    put_hundredths(height);
    put("mm\" viewBox=\"0 0 ");
    put_number(width);
    put_byte(' ');
    put_number(height);
    put("\">\n<rect width=\"");
    put_number(width);
    put("\" height=\"");
    put_number(height);
    put("\" fill=\"");
    put_colour_hex(background);
    put("\"/>\n");
  }

  void set_clip(const PageBox* box) override {
    const bool same = box ? clip_open_ && *box == clip_ : !clip_open_;
    if (same) return;
    close_group();
    if (clip_open_) put("</g>\n");
    clip_open_ = box != nullptr;
    if (!box) return;
    clip_ = *box;
    const int64_t x0 = units(box->x_min), x1 = units(box->x_max);
    const int64_t y0 = page_height_ - units(box->y_max), y1 = page_height_ - units(box->y_min);
    put("<clipPath id=\"c");
    put_number(++clips_);
    put("\"><rect x=\"");
    put_number(x0);
    put("\" y=\"");
    put_number(y0);
    put("\" width=\"");
    put_number(x1 > x0 ? x1 - x0 : 0);
    put("\" height=\"");
    put_number(y1 > y0 ? y1 - y0 : 0);
    put("\"/></clipPath>\n<g clip-path=\"url(#c");
    put_number(clips_);
    put(")\">\n");
  }

  // Runs in one look share a group with its stroke; in it, a run that goes once round a
  // circle is that circle, and the others are subpaths of path elements of up to
  // kPathPoints points.
  void put_run(const StrokeLook& look, const UnitPoint* points, size_t count) override {
    if (!group_open_ || !(look == look_)) {
      close_group();
      look_ = look;
      group_open_ = true;
      put("<g fill=\"none\" stroke=\"");
      put_colour_hex(look.colour);
      put("\" stroke-width=\"");
      put_number(units(look.width));
      put("\" stroke-linecap=\"");
      put(end_name(look.end));
      put("\" stroke-linejoin=\"");
      put(join_name(look.join));
      if (look.join == StrokeJoin::miter) {
        put("\" stroke-miterlimit=\"");
        put_hundredths(units(look.miter_limit));
      }
      put("\">\n");
    }
    const double tolerance = arc_tolerance(units(look.width));
    Arc circle;
    if (whole_circle(points, count, tolerance, circle)) {
      close_path();
      put("<circle cx=\"");
      put_number(units(circle.cx / kUnitsPerMillimetre));
      put("\" cy=\"");
      put_number(page_height_ - units(circle.cy / kUnitsPerMillimetre));
      put("\" r=\"");
      put_number(units(circle.r / kUnitsPerMillimetre));
      put("\"/>\n");
      return;
    }
    if (path_open_ && path_points_ > kPathPoints) close_path();
    if (!path_open_) {
      put("<path d=\"");
      path_open_ = true;
      path_points_ = 0;
      has_current_ = false;
    }
    // A run that ends where it began is closed, joined there rather than capped twice.
    const bool closed = count > 3 && points[count - 1] == points[0];
    put_ring(points, closed ? count - 1 : count, tolerance);
    if (closed) close_ring(points[0]);
    path_points_ += count;
  }

  void put_fill(const std::vector<UnitPoint>& points, const std::vector<size_t>& ring_ends, bool even_odd,
                Rgb colour) override {
    close_group();
    put("<path fill=\"");
    put_colour_hex(colour);
    if (even_odd) put("\" fill-rule=\"evenodd");
    put("\" d=\"");
    has_current_ = false;
    size_t start = 0;
    for (size_t end : ring_ends) {
      // A ring's closing point, if it repeats its first, is the 'z'.
      const bool repeated = end - start > 2 && points[end - 1] == points[start];
      put_ring(points.data() + start, end - start - (repeated ? 1 : 0), arc_tolerance(0));
      close_ring(points[start]);
      start = end;
    }
    put("\"/>\n");
  }

  void close_page() override {
    close_group();
    if (clip_open_) put("</g>\n");
    clip_open_ = false;
    put("</svg>\n");
  }
  void close_document() override {}

  // In pieces of under half a turn (kLongestPiece and a chord's step): an arc's large-arc
  // flag then is always 0.
  static constexpr double kLongestPiece = 2.2;

  // "M x y", then relative steps: lines, and arcs through the runs of points on one circle.
  // A later subpath of the path element starts with a step from where the one before left
  // off, which is near it in most drawings (the strokes of a label, a hatching).
  void put_ring(const UnitPoint* points, size_t count, double tolerance) {
    if (has_current_) {
      put_step('m', current_, points[0]);
    } else {
      put_byte('M');
      put_number(points[0].x);
      put_byte(' ');
      put_number(page_height_ - points[0].y);
      command_ = 'M';
    }
    trace_run(
        points, count, tolerance, [](const Arc&) { return kLongestPiece; },
        [this](const UnitPoint& a, const UnitPoint& b) { put_step('l', a, b); },
        [this](const Arc& arc, const UnitPoint& a, const UnitPoint& b) { put_arc(arc, a, b); });
    current_ = points[count - 1];
    has_current_ = true;
  }
  // 'z': the subpath is closed, and the pen is back at its first point.
  void close_ring(const UnitPoint& first) {
    put_byte('z');
    command_ = 'z';
    current_ = first;
  }

  // A relative step of `command` from a to b, y turned down.
  void put_step(char command, const UnitPoint& a, const UnitPoint& b) {
    const int64_t dx = b.x - a.x, dy = a.y - b.y;
    if (command_ != command) {
      put_byte(command);
      command_ = command;
    } else if (dx >= 0) {
      put_byte(' ');
    }
    put_number(dx);
    if (dy >= 0) put_byte(' ');
    put_number(dy);
  }

  void put_arc(const Arc& arc, const UnitPoint& a, const UnitPoint& b) {
    const int64_t r = units(arc.r / kUnitsPerMillimetre);
    if (command_ != 'a') {
      put_byte('a');
      command_ = 'a';
    } else {
      put_byte(' ');
    }
    put_number(r);
    put_byte(' ');
    put_number(r);
    // Counterclockwise on the paper is counterclockwise on the page too: against SVG's
    // positive angles, which turn from x towards y, down the page.
    put(arc.counterclockwise ? " 0 0 0" : " 0 0 1");
    const int64_t dx = b.x - a.x, dy = a.y - b.y;
    if (dx >= 0) put_byte(' ');
    put_number(dx);
    if (dy >= 0) put_byte(' ');
    put_number(dy);
  }

  void close_path() {
    if (path_open_) put("\"/>\n");
    path_open_ = false;
  }
  void close_group() {
    close_path();
    if (group_open_) put("</g>\n");
    group_open_ = false;
  }

  static constexpr size_t kPathPoints = 8192;  // an attribute every XML reader takes

  char command_ = 'M';  // the path command written last
  bool has_current_ = false;  // the path element has a current point: current_
  UnitPoint current_{};
  bool group_open_ = false;
  bool path_open_ = false;
  size_t path_points_ = 0;
  StrokeLook look_;
  bool clip_open_ = false;
  PageBox clip_{};
  int64_t clips_ = 0;
};

// ---- PDF: pages in points, drawn in hundredths of a millimetre, y up ----

class PdfDocument final : public VectorDocument {
 public:
  explicit PdfDocument(std::FILE* out) : VectorDocument(out) {
    put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    offsets_.push_back(0);  // object 0, free
    offsets_.push_back(0);  // 1: the catalogue, written last
    offsets_.push_back(0);  // 2: the page tree, written last
  }
  ~PdfDocument() override {
    if (compressing_) deflateEnd(&zs_);
  }

  void keep_page(bool keep) override {
    if (waiting_.empty()) return;
    if (keep) kept_.push_back(waiting_.front());
    waiting_.erase(waiting_.begin());
  }

 private:
  // Points per unit (a hundredth of a millimetre).
  static constexpr double kPointsPerUnit = 72.0 / 2540.0;

  struct Page {
    int content;    // object number of its content stream
    double width, height;  // points
  };

  int begin_object() {
    flush();
    offsets_.push_back(file_bytes_);
    const int number = static_cast<int>(offsets_.size()) - 1;
    put_number(number);
    put(" 0 obj\n");
    return number;
  }

  void put_decimal(double v) { put_fixed(truncate_to<int64_t>(std::round(v * 10000)), 4); }

  void open_page(int64_t width, int64_t height, Rgb background) override {
    page_ = {0, static_cast<double>(width) * kPointsPerUnit, static_cast<double>(height) * kPointsPerUnit};
    page_.content = begin_object();
    put("<< /Length ");
    put_number(page_.content + 1);
    put(" 0 R /Filter /FlateDecode >>\nstream\n");
    flush();
    stream_start_ = file_bytes_;
    std::memset(&zs_, 0, sizeof zs_);
    // The fastest level: page contents are long runs of small numbers, which it already
    // makes four to five times smaller.
    if (deflateInit2(&zs_, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) fail(ENOMEM);
    compressing_ = true;
    put("0.0283465 0 0 0.0283465 0 0 cm\n");
    fill_known_ = false;  // a page's contents start from the default state
    set_fill_colour(background);
    put("0 0 ");
    put_number(width);
    put_byte(' ');
    put_number(height);
    put(" re f\nq\n");
    look_known_ = false;
    clipped_ = false;
  }

  void set_clip(const PageBox* box) override {
    const bool same = box ? clipped_ && *box == clip_ : !clipped_;
    if (same) return;
    // A clip can only shrink within q ... Q: the state before it comes back, colours too.
    put("Q q\n");
    look_known_ = false;
    fill_known_ = false;
    clipped_ = box != nullptr;
    if (!box) return;
    clip_ = *box;
    const int64_t x0 = units(box->x_min), x1 = units(box->x_max), y0 = units(box->y_min), y1 = units(box->y_max);
    put_number(x0);
    put_byte(' ');
    put_number(y0);
    put_byte(' ');
    put_number(x1 > x0 ? x1 - x0 : 0);
    put_byte(' ');
    put_number(y1 > y0 ? y1 - y0 : 0);
    put(" re W n\n");
  }

  void put_colour(Rgb c) {
    put_decimal(c.r / 255.0);
    put_byte(' ');
    put_decimal(c.g / 255.0);
    put_byte(' ');
    put_decimal(c.b / 255.0);
  }
  void set_fill_colour(Rgb c) {
    if (fill_known_ && c == fill_colour_) return;
    put_colour(c);
    put(" rg\n");
    fill_colour_ = c;
    fill_known_ = true;
  }

  void put_run(const StrokeLook& look, const UnitPoint* points, size_t count) override {
    if (!look_known_ || !(look.colour == look_.colour)) {
      put_colour(look.colour);
      put(" RG\n");
    }
    if (!look_known_ || look.width != look_.width) {
      put_number(units(look.width));
      put(" w\n");
    }
    if (!look_known_ || look.end != look_.end) {
      put_number(look.end == StrokeEnd::butt ? 0 : look.end == StrokeEnd::round ? 1 : 2);
      put(" J\n");
    }
    if (!look_known_ || look.join != look_.join || look.miter_limit != look_.miter_limit) {
      put_number(look.join == StrokeJoin::miter ? 0 : look.join == StrokeJoin::round ? 1 : 2);
      put(" j ");
      put_decimal(look.miter_limit < 1 ? 1 : look.miter_limit);
      put(" M\n");
    }
    look_ = look;
    look_known_ = true;
    put_path(points, count, arc_tolerance(units(look.width)));
    put("S\n");
  }

  void put_fill(const std::vector<UnitPoint>& points, const std::vector<size_t>& ring_ends, bool even_odd,
                Rgb colour) override {
    set_fill_colour(colour);
    size_t start = 0;
    for (size_t end : ring_ends) {
      put_path(points.data() + start, end - start, arc_tolerance(0));
      put("h\n");
      start = end;
    }
    put(even_odd ? "f*\n" : "f\n");
  }

  // Arcs become cubic Bezier curves. One of a quarter turn strays from its circle by 2.7e-4
  // of the radius, and a shorter one by that times the sixth power of its share of a
  // quarter turn: each is as long as keeps it within a tenth of the arcs' tolerance.
  static double longest_curve(const Arc& arc) {
    constexpr double kQuarterTurnError = 2.7e-4, kStray = 0.1 * 5;  // units
    const double share = std::pow(kStray / (kQuarterTurnError * arc.r), 1.0 / 6);
    return M_PI / 2 * std::min(share, 1.0);
  }

  void put_point(const UnitPoint& p) {
    put_number(p.x);
    put_byte(' ');
    put_number(p.y);
  }

  void put_path(const UnitPoint* points, size_t count, double tolerance) {
    put_point(points[0]);
    put(" m\n");
    // A dot: a line of no length, which round ends draw as a disc.
    if (count == 1) {
      put_point(points[0]);
      put(" l\n");
    }
    trace_run(
        points, count, tolerance, longest_curve,
        [this](const UnitPoint&, const UnitPoint& b) {
          put_point(b);
          put(" l\n");
        },
        [this](const Arc& arc, const UnitPoint& a, const UnitPoint& b) { put_curve(arc, a, b); });
  }

  void put_curve(const Arc& arc, const UnitPoint& a, const UnitPoint& b) {
    const double ax = static_cast<double>(a.x) - arc.cx, ay = static_cast<double>(a.y) - arc.cy;
    const double bx = static_cast<double>(b.x) - arc.cx, by = static_cast<double>(b.y) - arc.cy;
    const double turn = std::atan2(std::abs(ax * by - ay * bx), ax * bx + ay * by);
    // The control points lie along the tangents, 4/3 tan(turn / 4) of the radius out.
    const double k = 4.0 / 3.0 * std::tan(turn / 4) * (arc.counterclockwise ? 1 : -1);
    const auto unit = [](double v) { return truncate_to<int64_t>(std::round(v)); };
    put_point({unit(static_cast<double>(a.x) - k * ay), unit(static_cast<double>(a.y) + k * ax)});
    put_byte(' ');
    put_point({unit(static_cast<double>(b.x) + k * by), unit(static_cast<double>(b.y) - k * bx)});
    put_byte(' ');
    put_point(b);
    put(" c\n");
  }

  void close_page() override {
    put("Q\n");
    flush();
    finish_stream();
    const uint64_t length = file_bytes_ - stream_start_;
    put("\nendstream\nendobj\n");
    begin_object();
    put_number(static_cast<int64_t>(length));
    put("\nendobj\n");
    waiting_.push_back(page_);
  }

  void emit(const char* data, size_t size) override {
    if (!compressing_) return VectorDocument::emit(data, size);
    zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs_.avail_in = static_cast<uInt>(size);
    deflate_out(Z_NO_FLUSH);
  }

  void deflate_out(int flush_mode) {
    unsigned char out[1 << 16];
    do {
      zs_.next_out = out;
      zs_.avail_out = sizeof out;
      const int status = deflate(&zs_, flush_mode);
      if (status == Z_STREAM_ERROR) fail(EIO);
      VectorDocument::emit(reinterpret_cast<const char*>(out), sizeof out - zs_.avail_out);
      if (status == Z_STREAM_END) break;
    } while (zs_.avail_out == 0 || (flush_mode == Z_FINISH && error() == 0));
  }

  void finish_stream() {
    zs_.next_in = nullptr;
    zs_.avail_in = 0;
    deflate_out(Z_FINISH);
    deflateEnd(&zs_);
    compressing_ = false;
  }

  void close_document() override {
    // The pages kept, then the tree and the catalogue, then the table of where each is.
    std::vector<int> pages;
    for (const Page& page : kept_) {
      pages.push_back(begin_object());
      put("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ");
      put_decimal(page.width);
      put_byte(' ');
      put_decimal(page.height);
      put("] /Contents ");
      put_number(page.content);
      put(" 0 R /Resources << >> >>\nendobj\n");
    }
    flush();
    offsets_[2] = file_bytes_;
    put("2 0 obj\n<< /Type /Pages /Kids [");
    for (int p : pages) {
      put_number(p);
      put(" 0 R ");
    }
    put("] /Count ");
    put_number(static_cast<int64_t>(pages.size()));
    put(" >>\nendobj\n");
    flush();
    offsets_[1] = file_bytes_;
    put("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    flush();
    const uint64_t xref = file_bytes_;
    put("xref\n0 ");
    put_number(static_cast<int64_t>(offsets_.size()));
    put("\n0000000000 65535 f \n");
    for (size_t i = 1; i < offsets_.size(); ++i) {
      char entry[32];
      std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offsets_[i]));
      put(entry, 20);
    }
    put("trailer\n<< /Size ");
    put_number(static_cast<int64_t>(offsets_.size()));
    put(" /Root 1 0 R >>\nstartxref\n");
    put_number(static_cast<int64_t>(xref));
    put("\n%%EOF\n");
  }

  std::vector<uint64_t> offsets_;  // of each object, by number
  std::vector<Page> waiting_, kept_;
  Page page_{};
  z_stream zs_{};
  bool compressing_ = false;
  uint64_t stream_start_ = 0;
  bool look_known_ = false, fill_known_ = false;
  StrokeLook look_;
  Rgb fill_colour_;
  bool clipped_ = false;
  PageBox clip_{};
};

}  // namespace

std::unique_ptr<VectorDocument> VectorDocument::make(VectorFormat format, std::FILE* out) {
  if (format == VectorFormat::pdf) return std::make_unique<PdfDocument>(out);
  return std::make_unique<SvgDocument>(out);
}

}  // namespace penscope
