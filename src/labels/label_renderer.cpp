// The label renderer: lays a text out in lines and strokes every glyph of the selected
// font as paths through gfx_path_ndc, so labels are clipped, coloured and dashed like any
// line.
//
// All geometry is in normalised units on the kernel's current point, which the renderer
// moves itself. The run metrics are worked out once per text; a glyph vertex then costs a
// few multiplications and additions.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/core.h"
#include "labels/labels.h"

namespace penscope {
namespace {

constexpr int kLabelLimit = 511;  // characters; the buffer holds one more for the NUL
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kLineFeed = 10;

class LabelWriter {
 public:
  explicit LabelWriter(Kernel& kernel)
      : k_(kernel),
        g_(kernel.state()),
        t_(kernel.state().text),
        f_(kernel.builtin_font()),
        sgn_w_(t_.width_factor < 0 ? -1.0 : 1.0) {}

  void write(const unsigned char* text);

 private:
  // Has a glyph the renderer draws and advances over: printable characters, and control
  // characters in transparent mode. The code is checked against the font first, so no
  // font is read beyond its tables.
  bool drawn(unsigned c) const {
    if (c > f_.last_code) return false;
    if (c < 32) return t_.transparent_data == 1;
    return f_.flag_table[c][0] != kGlyphStrokeLast;
  }
  void line(const unsigned char* first, int n, int k);
  // Where the glyphs of a line are seen on a page zoomed in: none of them (or they would
  // change no pixel), all of them (or the page is not zoomed), or some, which each glyph's
  // own box then tells.
  enum class Sight { none, all, some };
  // The box around the glyph origins of the n characters from `first`, laid out from the
  // current point, and how far a glyph reaches from its origin (normalised units, after the
  // frame's turn); `all` when the font does not say how far its glyphs reach.
  Sight sight_of_line(const unsigned char* first, int n, double y_origin);
  bool glyph_unseen() const;
  void glyph(unsigned c, double y_origin);
  // A glyph passed over unseen still counts as drawn when it has a stroke.
  void pass_over(unsigned c) {
    if (k_.drew() || g_.colour == 0) return;
    for (const uint8_t* flag = f_.flag_table[c];; ++flag) {
      if (*flag & kGlyphStroke) k_.gfx_note_drew();
      if (*flag & kGlyphLast) return;
    }
  }
  void advance(double distance) { shift(t_.text_dir_cos * distance, t_.text_dir_sin * distance); }
  // The kernel's current point moved by (dx, dy).
  void shift(double dx, double dy) { k_.gfx_set_current_ndc(g_.current_x + dx, g_.current_y + dy); }

  // The strokes of a text go to the kernel as paths of up to kPath points, each starting
  // where the one before ended, rather than glyph by glyph: most glyphs are a few strokes.
  // (label_bench's BM_TextPlotWholeRun: a path a glyph, the 1 MB plot of labels takes 1.16
  // times the instructions and 1.6 times the mispredicted branches under callgrind.)
  void add(double x, double y, bool stroke) {
    if (n_ == kPath) {
      k_.gfx_path_ndc(path_, n_);
      path_[0] = path_[n_ - 1];
      n_ = 1;
    }
    path_[n_++] = {x, y, stroke};
  }
  void flush() {
    k_.gfx_path_ndc(path_, n_);
    n_ = 0;
  }

  double reach_x_ = 0, reach_y_ = 0;  // of the line's glyphs from their origins, see sight_of_line

  static constexpr int kPath = 256;
  PathPoint path_[kPath];
  int n_ = 0;
  Kernel& k_;
  const GraphicsState& g_;
  const TextState& t_;
  const StrokeFont& f_;
  const double sgn_w_;
};

void LabelWriter::write(const unsigned char* text) {
  k_.gfx_set_pen_down(true);
  double x0 = g_.current_x, y0 = g_.current_y;

  const double S = t_.glyph_scale, W = t_.width_factor;
  const double ca = t_.char_rot_cos, sa = t_.char_rot_sin;
  const double ct = t_.text_dir_cos, st = t_.text_dir_sin;
  const double lpv = f_.line_pitch_vertical, lph = f_.line_pitch_horizontal;
  const double A = std::fabs(W) * f_.advance_width;
  const double B = f_.cell_top - f_.cell_bottom;
  // A quarter-turned glyph steps by the cell height, so vertical runs move by whole cells.
  k_.gfx_set_char_advance((std::fabs(ca) * (1 + t_.extra_char_space) * A + std::fabs(sa) * B) * std::fabs(S) * sgn_w_);
  const double Q = (std::fabs(sa) * (1 + t_.extra_char_space) * W * lpv +
                    std::fabs(ca) * (1 + t_.extra_line_space) * lph) * S;
  // Turned glyphs reach back over their origin; each line is shifted to make up for it.
  const double XO = std::max({0.0, -ca * lph, sa * lph}) * std::fabs(S) * sgn_w_;
  const double YO = std::max({0.0, -sa * lpv, -ca * lph}) * S;
  const double dxo = XO * ct - YO * st, dyo = YO * ct + XO * st;

  // Per line: n characters, p that advance, b backspaces that take an advance back.
  const unsigned char* first = text;
  int n = 0, p = 0, b = 0;
  for (const unsigned char* c = text; *c != 0; ++c) {
    ++n;
    if (drawn(*c)) ++p;
    if (*c == kBackspace && t_.transparent_data == 0) ++b;
    if (*c == kLineFeed) {
      shift(dxo, dyo);
      line(first, n, p - b);
      first = c + 1;
      n = p = b = 0;
      // A line feed is a carriage return too: one pitch below the start of the last line.
      x0 += std::fabs(Q) * st * sgn_w_;
      y0 -= Q * ct;
      k_.gfx_set_current_ndc(x0, y0);
    }
  }
  if (n > 0) {
    shift(dxo, dyo);
    line(first, n, p - b);
  }
  flush();
  k_.gfx_set_pen_down(false);
}

// n characters from `first`, aligned along the direction by k advances as the text origin
// asks.
void LabelWriter::line(const unsigned char* first, int n, int k) {
  const double L = std::fabs(k * t_.char_advance);
  const int origin = t_.text_origin;
  if (origin >= 4 && origin <= 6) {
    shift(-(t_.text_dir_cos * L * 0.5 * sgn_w_), -(t_.text_dir_sin * L * 0.5 * sgn_w_));
  } else if (origin >= 7) {
    shift(-(t_.text_dir_cos * L * sgn_w_), -(t_.text_dir_sin * L * sgn_w_));
  }
  const int row = (origin - 1) % 3;
  const double y_origin = row == 0 ? f_.origin_y_bottom : row == 1 ? f_.origin_y_middle : f_.origin_y_top;

  // On a page zoomed in most lines of text lie off the screen: they only move the pen.
  const Sight sight = sight_of_line(first, n, y_origin);
  for (int i = 0; i < n; ++i) {
    const unsigned c = first[i];
    if (drawn(c)) {
      if (sight == Sight::none || (sight == Sight::some && glyph_unseen()))
        pass_over(c);
      else
        glyph(c, y_origin);
      advance(t_.char_advance);
    } else if (c == kBackspace && t_.transparent_data == 0) {
      advance(-t_.char_advance);
    }
    // Anything else (carriage return, other control codes, the line feed that ends the
    // line, undefined glyphs) neither draws nor advances.
  }
}

LabelWriter::Sight LabelWriter::sight_of_line(const unsigned char* first, int n, double y_origin) {
  const GlyphBounds& b = f_.bounds;
  if (!b.known || !k_.gfx_may_pass_over()) return Sight::all;
  // How far a glyph reaches from its origin, as glyph() places its vertices.
  const double sx = std::fabs(t_.glyph_scale * t_.width_factor), sy = std::fabs(t_.glyph_scale);
  const double across = std::max(std::abs(b.x_min), std::abs(b.x_max)) * sx;
  const double up = std::max(std::fabs(b.y_min - y_origin), std::fabs(b.y_max - y_origin)) * sy;
  const double u = across + up * std::fabs(t_.slant_tan);
  const double gc = std::fabs(t_.glyph_cos), gs = std::fabs(t_.glyph_sin);
  double reach_x = u * gc + up * gs, reach_y = u * gs + up * gc;
  // The origins lie on the line of advances from the current point, from the most
  // backspaces taken back to the most characters gone forward.
  int steps = 0, least = 0, most = 0;
  for (int i = 0; i < n; ++i) {
    const unsigned c = first[i];
    if (drawn(c))
      ++steps;
    else if (c == kBackspace && t_.transparent_data == 0)
      --steps;
    least = std::min(least, steps);
    most = std::max(most, steps);
  }
  const double step_x = t_.text_dir_cos * t_.char_advance, step_y = t_.text_dir_sin * t_.char_advance;
  const double x0 = g_.current_x + least * step_x, x1 = g_.current_x + most * step_x;
  const double y0 = g_.current_y + least * step_y, y1 = g_.current_y + most * step_y;
  double centre_x = (x0 + x1) / 2, centre_y = (y0 + y1) / 2;
  double half_x = std::fabs(x1 - x0) / 2, half_y = std::fabs(y1 - y0) / 2;
  if (g_.frame_turn != 0) {
    k_.rotate(centre_x, centre_y);
    const double rc = std::fabs(g_.rotation_cos), rs = std::fabs(g_.rotation_sin);
    const double turned_reach_x = rc * reach_x + rs * reach_y, turned_reach_y = rs * reach_x + rc * reach_y;
    const double turned_half_x = rc * half_x + rs * half_y, turned_half_y = rs * half_x + rc * half_y;
    reach_x = turned_reach_x;
    reach_y = turned_reach_y;
    half_x = turned_half_x;
    half_y = turned_half_y;
  }
  // Room for the rounding of the advances, one after another, and of each vertex.
  const double size = std::fabs(centre_x) + std::fabs(centre_y) + half_x + half_y + reach_x + reach_y;
  const double slack = size * 1e-12 * (n + 8);
  reach_x_ = reach_x + slack;
  reach_y_ = reach_y + slack;
  const double whole_x = half_x + reach_x_, whole_y = half_y + reach_y_;
  const Rect box{centre_x - whole_x, centre_x + whole_x, centre_y - whole_y, centre_y + whole_y};
  if (k_.gfx_unseen(box) || k_.gfx_covered(box)) return Sight::none;
  return k_.gfx_on_screen(box) ? Sight::all : Sight::some;
}

bool LabelWriter::glyph_unseen() const {
  double x = g_.current_x, y = g_.current_y;
  if (g_.frame_turn != 0) k_.rotate(x, y);
  const Rect box{x - reach_x_, x + reach_x_, y - reach_y_, y + reach_y_};
  return k_.gfx_unseen(box) || k_.gfx_covered(box);
}

// One glyph with its origin on the current point, which it leaves where it was. The slant
// shears the glyph before it is turned to the glyph angle.
void LabelWriter::glyph(unsigned c, double y_origin) {
  const double sx = std::fabs(t_.glyph_scale) * t_.width_factor, sy = t_.glyph_scale;
  const double slant = t_.slant_tan, gc = t_.glyph_cos, gs = t_.glyph_sin;
  const double cx = g_.current_x, cy = g_.current_y;
  const bool turned = g_.frame_turn != 0;
  const GlyphVertex* vertex = f_.vertex_table[c];
  const uint8_t* flag = f_.flag_table[c];
  // The glyph starts where the pen is: a first vertex with a stroke is drawn from there.
  // (Most glyphs move to their first vertex, and then the pen's place draws nothing.)
  if (*flag & kGlyphStroke) {
    double ox = cx, oy = cy;
    if (turned) k_.rotate(ox, oy);
    add(ox, oy, false);
  }
  for (;; ++vertex, ++flag) {
    double u = vertex->x * sx;
    const double v = (vertex->y - y_origin) * sy;
    u = u + v * slant;
    double px = cx + u * gc - v * gs;
    double py = cy + u * gs + v * gc;
    if (turned) k_.rotate(px, py);
    add(px, py, (*flag & kGlyphStroke) != 0);
    if (*flag & kGlyphLast) return;
  }
}

}  // namespace

void gfx_label(Run& run, const char* format, ...) {
  char text[kLabelLimit + 1];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (length < 0 || length > kLabelLimit) {
    // "char's" is the message's own spelling.
    std::fprintf(run.console.err, "?(label) - string length violation: in excess of %d char's\n", kLabelLimit);
    // The run ends here: the handlers unwind through their own end-of-input paths.
    run.fatal_error = true;
    run.input.stop();
    return;
  }
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  if (!run.hpgl2) {
    LabelWriter(run.kernel).write(bytes);
    return;
  }
  // An HP-GL/2 device draws labels solid whatever the line type.
  const int16_t kept = run.kernel.gfx_swap_line_style(1);
  LabelWriter(run.kernel).write(bytes);
  run.kernel.gfx_swap_line_style(kept);
}

}  // namespace penscope
