// LB, CP, DT, LO, TD, ES and the symbol-mode marker: writing text and placing it.
#include <cmath>
#include <string>

#include "core/core.h"
#include "labels/labels.h"

namespace penscope {
namespace {

constexpr int kLineFeed = '\n';
constexpr int kPieceLength = 511;  // characters LB hands the renderer at a time

constexpr double kCellsPerSpace = 1.6;  // a CP space or line is 1.6 character cells

// LO 1..9 place the text a little off the current point, in default units and along the
// paper's axes whatever the direction: columns by (origin - 1) / 3 as a fraction of the
// character width, rows by (origin - 1) % 3 as a fraction of the height.
constexpr double kOffsetPerWidth[3] = {-0.1, 0.0, 0.09};
constexpr double kOffsetPerHeight[3] = {-0.386, 0.0, 0.303};

// No label BL keeps is longer; the rest of a longer one is dropped.
constexpr size_t kLabelBufferLimit = size_t{1} << 16;

// LB's text from next(), which gives end_of_input where the text ends.
template <class Next>
void write_label(Run& run, Next&& next) {
  PlotterState& ps = run.plotter;
  Kernel& k = run.kernel;

  k.gfx_use_default_units();
  double x, y;
  k.gfx_where(x, y);
  double dx = 0, dy = 0;
  if (ps.label_origin >= 1 && ps.label_origin <= 9) {
    const int i = ps.label_origin - 1;
    dx = kOffsetPerWidth[i / 3] * ps.char_width;
    dy = kOffsetPerHeight[i % 3] * ps.char_height;
    k.gfx_move(x + dx, y + dy);
    k.gfx_set_text_origin(ps.label_origin);
  } else {
    k.gfx_set_text_origin(ps.label_origin - 10);
  }
  k.gfx_use_user_units();

  char piece[kPieceLength + 1];
  int n = 0;
  for (;;) {
    const int c = next();
    // The line feed test comes first: a line feed breaks the line even when DT made it
    // the terminator.
    if (c == kLineFeed) {
      piece[n++] = static_cast<char>(c);
      piece[n] = '\0';
      gfx_label(run, "%s", piece);
      n = 0;
      // The new line's start, without the label-origin offset, is the carriage-return
      // point CP counts from.
      k.gfx_use_default_units();
      k.gfx_move_by(-dx, -dy);
      k.gfx_use_user_units();
      k.gfx_where(ps.last_position.x, ps.last_position.y);
      k.gfx_use_default_units();
      k.gfx_move_by(dx, dy);
      k.gfx_use_user_units();
      continue;
    }
    if (c == PlotInput::end_of_input) break;
    if (c == ps.label_terminator) {
      // HP-GL/2's DT mode 0 draws the terminator as the label's last character.
      if (run.hpgl2 && run.hpgl2_state.terminator_drawn) piece[n++] = static_cast<char>(c);
      break;
    }
    piece[n++] = static_cast<char>(c);
    if (n == kPieceLength) {
      // A long line goes out in pieces and carries on where the last one ended.
      piece[n] = '\0';
      gfx_label(run, "%s", piece);
      n = 0;
    }
  }
  piece[n] = '\0';
  gfx_label(run, "%s", piece);
  k.gfx_use_default_units();
  k.gfx_move_by(-dx, -dy);
  k.gfx_use_user_units();
  page_marked(run, 1);
}

}  // namespace

void label_handler(Run& run) {
  // Raw bytes straight after the mnemonic: no separator is skipped.
  write_label(run, [&] { return run.input.get(); });
}

void buffer_label_handler(Run& run) {
  std::string& text = run.hpgl2_state.label_buffer;
  text.clear();
  for (;;) {
    const int c = run.input.get();
    if (c == PlotInput::end_of_input) break;
    if (c == run.plotter.label_terminator) {
      if (run.hpgl2_state.terminator_drawn && text.size() < kLabelBufferLimit) text += static_cast<char>(c);
      break;
    }
    if (text.size() < kLabelBufferLimit) text += static_cast<char>(c);
  }
}

void print_buffered_label_handler(Run& run) {
  const std::string& text = run.hpgl2_state.label_buffer;
  size_t i = 0;
  // The buffer holds the text as it is to be drawn: no terminator ends it early.
  const int16_t terminator = run.plotter.label_terminator;
  const bool drawn = run.hpgl2_state.terminator_drawn;
  run.plotter.label_terminator = -1;
  run.hpgl2_state.terminator_drawn = false;
  write_label(run, [&] { return i < text.size() ? static_cast<unsigned char>(text[i++]) : PlotInput::end_of_input; });
  run.plotter.label_terminator = terminator;
  run.hpgl2_state.terminator_drawn = drawn;
}

void character_plot_handler(Run& run) {
  PlotterState& ps = run.plotter;
  Kernel& k = run.kernel;
  double spaces;
  if (!get_val(run, spaces)) {
    // A carriage return and line feed with the current text settings.
    k.gfx_move(ps.last_position.x, ps.last_position.y);
    gfx_label(run, "\n");
    k.gfx_where(ps.last_position.x, ps.last_position.y);
    return;
  }
  double lines = 0;
  get_val(run, lines);

  // CP counts from the carriage-return point, not from the end of the last label.
  k.gfx_move(ps.last_position.x, ps.last_position.y);
  k.gfx_use_default_units();
  double x, y;
  k.gfx_where(x, y);
  const double a = (ps.dir_angle + ps.dv_angle) * kRadiansPerDegree;
  const double c = std::cos(a), s = std::sin(a);
  const double sx = ps.p2.x >= ps.p1.x ? 1 : -1;
  const double sy = ps.p2.y >= ps.p1.y ? 1 : -1;
  const Point e = ps.extra_space;
  const double w = ps.char_width, h = ps.char_height;
  // In the vertical run modes a space is a character height and a line a width.
  if (ps.dv_mode == 1 || ps.dv_mode == 3) {
    spaces = spaces * (1 + e.y) * sy * kCellsPerSpace * h;
    lines = lines * (1 + e.x) * sx * kCellsPerSpace * w;
  } else {
    spaces = spaces * (1 + e.x) * sx * kCellsPerSpace * w;
    lines = lines * (1 + e.y) * sy * kCellsPerSpace * h;
  }
  k.gfx_move(x + c * spaces - s * lines, y + c * lines + s * spaces);
  k.gfx_use_user_units();
  k.gfx_where(ps.last_position.x, ps.last_position.y);
}

void define_terminator_handler(Run& run) {
  // The byte is consumed in every case; NUL, ENQ, ESC and bytes above 127 cannot end a label.
  const int c = run.input.get();
  if (c >= 1 && c <= 127 && c != 5 && c != 27) run.plotter.label_terminator = static_cast<int16_t>(c);
}

void hpgl2_define_terminator_handler(Run& run) {
  PlotterState& ps = run.plotter;
  const int c = run.input.get();
  if (c == ';' || c == PlotInput::end_of_input) {
    // DT alone: ETX, not drawn.
    ps.label_terminator = 3;
    run.hpgl2_state.terminator_drawn = false;
    return;
  }
  if (c >= 1 && c <= 127 && c != 5 && c != 27) ps.label_terminator = static_cast<int16_t>(c);
  double mode = 1;
  get_val(run, mode);
  run.hpgl2_state.terminator_drawn = mode == 0;
}

void label_origin_handler(Run& run) {
  double value;
  if (!get_val(run, value)) {
    run.plotter.label_origin = 1;
    return;
  }
  const int n = truncate_to<int>(value);
  if ((n >= 1 && n <= 9) || (n >= 11 && n <= 19))
    run.plotter.label_origin = static_cast<int16_t>(n);
  else
    diag_print(run, "LO: value out of range\n", Diag::message);
}

void transparent_data_handler(Run& run) {
  double value = 0;
  get_val(run, value);
  if (value != 0 && value != 1) {
    diag_print(run, "TD: value out of range\n", Diag::message);
    return;
  }
  run.kernel.gfx_set_transparent(value == 1 ? 1 : 0);
}

void set_extra_space(Run& run, double chars, double lines) {
  run.plotter.extra_space = {chars, lines};
  // The kernel takes per cent and keeps fractions again.
  run.kernel.gfx_set_char_spacing(chars * 100, lines * 100);
}

void symbol_marker(Run& run) {
  Kernel& k = run.kernel;
  // Centred across, with the font height 8.5 (about the middle of the capitals) on the point.
  k.gfx_set_text_origin(5);
  gfx_label(run, "%c", run.plotter.symbol_char);
  const int origin = run.plotter.label_origin;
  k.gfx_set_text_origin(origin > 9 ? origin - 10 : origin);
}

}  // namespace penscope
