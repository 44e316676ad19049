// The mnemonic dispatch: one table row per two-letter instruction, and the device-control
// escapes that begin with ESC.
#include <array>
#include <cstdint>
#include <string>

#include "commands/commands.h"
#include "coord/coord.h"
#include "gfx/gfx.h"
#include "interp/interp.h"
#include "labels/labels.h"

namespace penscope {
namespace {

constexpr int kEsc = 0x1B;
constexpr int kAll = -1;  // consume every parameter there is

// Every row's handler: the run, and the row's argument (a mode, flags or a parameter count).
using Handler = void (*)(Run& run, int arg);

// The plotter reports some instructions as not implemented, before or after consuming their
// parameters.
enum class Report { none, first, last };

constexpr int kNoHint = -1;

struct Instruction {
  char name[3];     // as the not-implemented message prints it
  Handler handler;
  int arg;          // the handler's mode, flags or parameter count
  // With --hpgl2 this one runs instead (with the same argument); without, an instruction
  // with a hint is one that --hpgl2 would draw, and is remembered as skipped.
  Handler hpgl2 = nullptr;
  int hint = kNoHint;  // its place in kHpgl2Hinted
  Report report = Report::none;
  bool hpgl2_only = false;  // unknown to the plotter: only --hpgl2 reads it
};

constexpr int fold(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }
constexpr bool letter(int c) { return fold(c) >= 'a' && fold(c) <= 'z'; }

// Reads up to `count` parameters (kAll: until there is none) and drops them.
void consume(Run& run, int count) {
  double ignored;
  for (int i = 0; count == kAll || i < count; ++i)
    if (!get_val(run, ignored)) break;
}
template <int count>
void consume_n(Run& run, int) {
  consume(run, count);
}

// A handler that reads all it needs from the plot and the run: the row's argument is not its.
template <void (*handler)(Run&)>
void plain(Run& run, int) {
  handler(run);
}

// MG: the message runs to the next ';'.
void skip_message(Run& run, int) {
  int c;
  do c = run.input.get();
  while (c != ';' && c != PlotInput::end_of_input);
}

// SM: the very next character chooses the symbol, or switches symbol mode off.
void symbol_mode(Run& run, int) {
  const int c = run.input.get();
  if (c != ';' && c >= 0x21 && c <= 0x7E) {
    run.plotter.symbol_char = static_cast<uint8_t>(c);
    run.plotter.symbol_mode = 1;
  } else {
    run.plotter.symbol_mode = 0;  // ';', space, control characters, 0x80..0xFF, end
  }
}

// ES: two values, the second read even when the first is missing.
void extra_space(Run& run, int) {
  double chars = 0.0, lines = 0.0;
  get_val(run, chars);
  get_val(run, lines);
  set_extra_space(run, chars, lines);
}

// Handlers that take a setting of the run for their argument.
void fill_type(Run& run, int) { fill_type_handler(run, run.plotter.scaling_on); }
void plot_size(Run& run, int) { plot_size_handler(run, run.plotter_type); }
void select_pen(Run& run, int) { select_pen_handler(run, run.plotter.max_colour); }
void pause(Run& run, int seconds) { plot_pause(run, static_cast<int16_t>(seconds)); }

// ---- HP-GL/2 (--hpgl2) ----

// Pen movements, arcs and circles, recorded in polygon mode.
template <Handler handler>
void hpgl2_points(Run& run, int arg) {
  polygon_points(run, [&] { handler(run, arg); });
}
template <Handler handler>
void hpgl2_arc(Run& run, int arg) {
  polygon_arc(run, [&] { handler(run, arg); });
}
template <Handler handler>
void hpgl2_circle(Run& run, int arg) {
  polygon_circle(run, [&] { handler(run, arg); });
}
// IN, BP and DF reset the HP-GL/2 settings as well.
template <Handler handler>
void hpgl2_initialising(Run& run, int arg) {
  handler(run, arg);
  hpgl2_initialise(run);
}
template <Handler handler>
void hpgl2_defaulting(Run& run, int arg) {
  handler(run, arg);
  hpgl2_defaults(run);
}
// Bezier curves, recorded in polygon mode as arcs are.
void curve(Run& run, int relative) {
  polygon_arc(run, [&] { bezier_handler(run, relative); });
}
// BP and PG: in a PCL job the page ends where PCL ends it.
void hpgl2_begin_plot(Run& run, int) {
  if (pcl_job(run))
    begin_plot_in_job(run);
  else
    begin_plot(run);
  hpgl2_initialise(run);
}
void hpgl2_page(Run& run, int) {
  if (pcl_job(run))
    consume(run, 1);
  else
    page_advance(run);
}

// Text in double quotes (CO, an unknown instruction's string), up to the closing quote. One
// left open ends at its line's end or at an escape sequence, so the rest of the plot is
// still read.
void skip_quoted(Run& run, const char* left_open) {
  for (;;) {
    const int c = run.input.get();
    if (c == '"') return;
    if (c == '\n' || c == kEsc || c == PlotInput::end_of_input) {
      if (c == kEsc) run.input.unget(c);
      diag_print(run, left_open, Diag::message);
      return;
    }
  }
}

// CO "text": a comment. One without quotes runs to the next ';' (or its line's end).
void comment(Run& run, int) {
  PlotInput& in = run.input;
  int c;
  do c = in.get();
  while (c == ' ' || c == '\t' || c == '\r' || c == '\n');
  if (c == '"') {
    skip_quoted(run, "CO: string not terminated\n");
    return;
  }
  while (c != ';' && c != '\n' && c != PlotInput::end_of_input) {
    if (c == kEsc) {
      in.unget(c);
      return;
    }
    c = in.get();
  }
}

constexpr Handler kCircle = plain<circle_handler>;
constexpr Handler kIn = plain<in_handler>;
constexpr Handler kDf = plain<df_handler>;
constexpr Handler kBeginPlot = plain<begin_plot>;
constexpr Handler kPenDown = plain<pen_down_handler>;
constexpr Handler kPenUp = plain<pen_up_handler>;
constexpr Handler kEncoded = plain<encoded_polyline_handler>;

constexpr Instruction kInstructions[] = {
    // The instructions that draw or set up drawing. Coordinates are x,y pairs in user units.
    {"AA", arc_handler, 0, hpgl2_arc<arc_handler>},  // arc absolute: x, y, sweep [, chord]
    {"AR", arc_handler, 1, hpgl2_arc<arc_handler>},  // arc relative: dx, dy, sweep [, chord]
    // three-point arc absolute: xi, yi, xe, ye [, chord]
    {"AT", three_point_arc_handler, 0, hpgl2_arc<three_point_arc_handler>},
    {"RT", three_point_arc_handler, 1, hpgl2_arc<three_point_arc_handler>},  // three-point arc relative
    {"CI", kCircle, 0, hpgl2_circle<kCircle>},  // circle: radius [, chord]
    {"CT", plain<chord_tolerance_handler>, 0},  // chord tolerance mode: [0|1]
    {"AC", plain<anchor_corner_handler>, 0},  // anchor corner: [x, y]
    {"FT", fill_type, 0},  // [type [, spacing [, angle]]]
    {"BP", kBeginPlot, 0, hpgl2_begin_plot},  // begin plot: [kind, value]...
    {"PG", plain<page_advance>, 0, hpgl2_page},  // page: [n]
    {"NR", pause, -1},  // pause: [seconds]
    {"CP", plain<character_plot_handler>, 0},  // [spaces, lines]
    // the next byte; HP-GL/2: [byte [, mode]]
    {"DT", plain<define_terminator_handler>, 0, plain<hpgl2_define_terminator_handler>},
    {"LB", plain<label_handler>, 0},  // text up to the terminator
    {"LO", plain<label_origin_handler>, 0},  // [1..9 | 11..19]
    {"TD", plain<transparent_data_handler>, 0},  // [0|1]
    {"ES", extra_space, 0},  // extra space: [chars [, lines]]
    {"DI", direction_handler, 0},  // [run, rise]
    {"DR", direction_handler, 1},  // % of P2-P1: [run, rise]
    {"DV", plain<vertical_handler>, 0},  // [mode [, line feed]]
    {"SI", size_handler, 0},  // cm: [width, height]
    {"SR", size_handler, 1},  // % of P2-P1: [width, height]
    {"SL", plain<slant_handler>, 0},  // [tangent]
    {"DF", kDf, 0, hpgl2_defaulting<kDf>},  // defaults: none
    {"IN", kIn, 0, hpgl2_initialising<kIn>},  // initialise: [n], ignored
    {"IP", scaling_points_handler, 0},  // P1 [, P2]
    {"IR", scaling_points_handler, 1},  // % of hard clip
    {"SC", plain<scale_handler>, 0},  // xmin, xmax, ymin, ymax [, type...]
    {"PS", plot_size, 0},  // [x [, y]]
    {"IW", plain<input_window_handler>, 0},  // [x1, y1, x2, y2]
    {"PA", plot_handler, 0, hpgl2_points<plot_handler>},  // points, absolute
    {"PR", plot_handler, 1, hpgl2_points<plot_handler>},  // points, relative
    {"PD", kPenDown, 0, hpgl2_points<kPenDown>},  // [points]
    {"PU", kPenUp, 0, hpgl2_points<kPenUp>},  // [points]
    {"SP", select_pen, 0, plain<hpgl2_select_pen_handler>},  // [pen]
    {"LT", plain<line_type_handler>, 0, plain<hpgl2_line_type_handler>},  // [type [, length]]
    {"PE", kEncoded, 0, hpgl2_points<kEncoded>},  // encoded bytes up to ';'
    {"EA", rectangle_handler, 0},  // edge rectangle absolute: x, y
    {"ER", rectangle_handler, kRectangleRelative},  // edge rectangle relative: dx, dy
    {"RA", rectangle_handler, kRectangleFilled},  // filled rectangle absolute: x, y
    {"RR", rectangle_handler, kRectangleFilled | kRectangleRelative},  // filled rectangle relative: dx, dy
    {"EW", plain<wedge_handler>, 0},  // edge wedge: radius, start, sweep [, chord]
    {"WG", plain<wedge_handler>, 0, plain<filled_wedge_handler>},  // filled wedge: drawn as EW, filled by --hpgl2
    {"TL", plain<tick_length_handler>, 0},  // tick length: [positive [, negative]]
    {"XT", plain<x_tick_handler>, 0},  // x tick: none
    {"YT", plain<y_tick_handler>, 0},  // y tick: none
    {"VS", consume, 2},    // velocity: [speed [, pen]], ignored

    // Symbol mode: the one character after the mnemonic.
    {"SM", symbol_mode, 0},

    // Reported as not implemented, in the order of work each one has.
    {"AD", consume, kAll, nullptr, kNoHint, Report::first},  // alternate character set
    {"CF", consume, kAll, nullptr, kNoHint, Report::first},  // character fill
    {"RF", consume, kAll, plain<raster_fill_handler>, 11, Report::first},  // raster fill
    {"SV", consume, kAll, nullptr, kNoHint, Report::first},  // screened vectors
    {"CR", consume, kAll, plain<colour_range_handler>, 10, Report::last},  // colour range
    {"DL", consume, kAll, nullptr, kNoHint, Report::last},  // downloadable character
    {"CA", consume, 1, nullptr, kNoHint, Report::last},     // alternate character set
    {"CS", consume, 1, nullptr, kNoHint, Report::last},     // standard character set
    {"WU", consume, 1, plain<width_unit_handler>, 4, Report::last},  // pen width unit
    {"PM", consume, 1, plain<polygon_mode_handler>, 0, Report::first},  // polygon mode
    {"RO", consume, 1, plain<rotation_handler>, 7, Report::first},  // rotate
    {"DS", consume, 2, nullptr, kNoHint, Report::first},     // designate character set
    {"PW", consume, 2, plain<pen_width_handler>, 3, Report::first},  // pen width
    {"PC", consume, 4, plain<pen_colour_handler>, 8, Report::first},  // pen colour
    {"LA", consume, 6, plain<line_attributes_handler>, 5, Report::first},  // line attributes
    {"FI", consume, 0, nullptr, kNoHint, Report::first},     // the rest read nothing
    {"FN", consume, 0, nullptr, kNoHint, Report::first},
    {"FP", consume, 0, plain<fill_polygon_handler>, 1, Report::first},
    {"FR", consume, 0, nullptr, kNoHint, Report::first},
    {"SA", consume, 0, nullptr, kNoHint, Report::first},
    {"SB", consume, 0, nullptr, kNoHint, Report::first},
    {"SD", consume, 0, nullptr, kNoHint, Report::first},
    {"SS", consume, 0, nullptr, kNoHint, Report::first},
    {"TR", consume, 0, consume_n<1>, kNoHint, Report::first},  // no effect on a screen
    {"UL", consume, 0, plain<user_line_type_handler>, 6, Report::first},

    // Consumed silently; what follows a zero-parameter one is left to the read loop.
    {"AF", consume, 0}, {"AH", consume, 0}, {"DC", consume, 0}, {"DP", consume, 0},
    {"EP", consume, 0, plain<edge_polygon_handler>, 2}, {"NP", consume, 0, plain<number_of_pens_handler>, 9},
    {"OA", consume, 0}, {"OC", consume, 0},
    {"OD", consume, 0}, {"OE", consume, 0}, {"OF", consume, 0}, {"OH", consume, 0},
    {"OI", consume, 0}, {"OO", consume, 0}, {"OP", consume, 0}, {"OS", consume, 0},
    {"OW", consume, 0}, {"VA", consume, 0}, {"VN", consume, 0},
    {"AP", consume, 1}, {"EC", consume, 1}, {"MC", consume, 1, consume_n<2>}, {"MT", consume, 1},
    {"QL", consume, 1}, {"RP", consume, 1}, {"ST", consume, 1},
    {"IM", consume, 3},  // input mask: up to 3
    {"GM", consume, 5},  // graphics memory: up to 5
    {"MG", skip_message, 0},  // message: text up to ';'

    // HP-GL/2's own, which the plotter does not know: only --hpgl2 reads them.
    {"CO", comment, 0, nullptr, kNoHint, Report::none, true},  // comment: "text"
    {"BZ", curve, 0, nullptr, 12, Report::none, true},  // Bezier absolute: [x1, y1, x2, y2, x3, y3]...
    {"BR", curve, 1, nullptr, 13, Report::none, true},  // Bezier relative: each point from the curve's start
    {"BL", plain<buffer_label_handler>, 0, nullptr, kNoHint, Report::none, true},  // text up to the terminator
    {"PB", plain<print_buffered_label_handler>, 0, nullptr, kNoHint, Report::none, true},
    {"LM", consume, 2, nullptr, kNoHint, Report::none, true},  // label mode: [mode [, row]], one font here
};

constexpr int16_t kNoRow = -1;

constexpr int kHintedCount = static_cast<int>(std::size(kHpgl2Hinted));
constexpr bool hints_match() {
  for (const Instruction& i : kInstructions) {
    if (i.hint < 0) continue;
    if (i.hint >= kHintedCount) return false;
    const char* n = kHpgl2Hinted[i.hint];
    if (n[0] != i.name[0] || n[1] != i.name[1]) return false;
  }
  return true;
}
static_assert(hints_match(), "a hint row names another mnemonic");

struct Index {
  std::array<std::array<int16_t, 26>, 26> row{};  // [first letter][second letter]
  std::array<bool, 256> group{};                   // first characters that begin a mnemonic
};

// The plotter's index leaves out the rows only --hpgl2 reads.
constexpr Index build_index(bool hpgl2) {
  Index index;
  for (auto& line : index.row) line.fill(kNoRow);
  for (size_t i = 0; i < std::size(kInstructions); ++i) {
    if (kInstructions[i].hpgl2_only && !hpgl2) continue;
    const int a = kInstructions[i].name[0] - 'A', b = kInstructions[i].name[1] - 'A';
    if (index.row[a][b] != kNoRow) throw "two rows for one mnemonic";
    index.row[a][b] = static_cast<int16_t>(i);
    index.group[static_cast<size_t>('a' + a)] = true;
    index.group[static_cast<size_t>('A' + a)] = true;
  }
  index.group[kEsc] = true;
  return index;
}
constexpr Index kIndex = build_index(false);
constexpr Index kIndexHpgl2 = build_index(true);

int16_t hpgl2_row(int c1, int c2) {
  return letter(c1) && letter(c2) ? kIndexHpgl2.row[fold(c1) - 'a'][fold(c2) - 'a'] : kNoRow;
}

// A row as --hpgl2 runs it: its HP-GL/2 handler, or the plotter's with its report.
void run_hpgl2(Run& run, const Instruction& instruction) {
  if (instruction.hpgl2 != nullptr) {
    instruction.hpgl2(run, instruction.arg);
    return;
  }
  if (instruction.report == Report::first) diag_print(run, instruction.name, Diag::not_implemented);
  instruction.handler(run, instruction.arg);
  if (instruction.report == Report::last) diag_print(run, instruction.name, Diag::not_implemented);
}

// An unknown mnemonic's parameters: passed over up to a ';', an escape sequence, or a
// letter pair that is an instruction where no letter stands before it, so the words of
// a text never become instructions. Quoted text is passed over whole.
void skip_unknown(Run& run) {
  PlotInput& in = run.input;
  int previous = 'a';  // the mnemonic's own second letter
  for (;;) {
    const int c = in.get();
    if (c == ';' || c == PlotInput::end_of_input) return;
    if (c == kEsc) {
      in.unget(c);
      return;
    }
    if (c == '"') {
      skip_quoted(run, "string not terminated\n");
    } else if (letter(c) && !letter(previous)) {
      const int c2 = in.get();
      const int16_t row = hpgl2_row(c, c2);
      if (row != kNoRow) {
        run_hpgl2(run, kInstructions[row]);
        return;
      }
      in.unget(c2);
    }
    previous = c;
  }
}

// The plotter reads the text of a CO "comment" as instructions; its extent is noted so that
// the closing hint names none of them. It runs to its closing quote, and never past its line
// or the bytes already read in.
void note_comment(Run& run) {
  size_t count;
  const unsigned char* p = run.input.ahead(count);
  size_t i = 0;
  while (i < count && (p[i] == ' ' || p[i] == '\t')) ++i;
  if (i == count || p[i] != '"') return;
  for (++i; i < count && p[i] != '"' && p[i] != '\n'; ++i) {
  }
  run.comment_end = run.input.position() + i + 1;  // past the closing quote
}

// Whether the next byte read in can begin an instruction's numbers.
bool numbers_follow(const Run& run) {
  size_t count;
  const unsigned char* p = run.input.ahead(count);
  return count > 0 && ((p[0] >= '0' && p[0] <= '9') || p[0] == '-' || p[0] == '+' || p[0] == '.');
}

}  // namespace

// ESC . x: the sequences that carry parameters run to a ':'. None has an effect.
void device_control(Run& run, int c2) {
  if (c2 != '.') {
    diag_print(run, "Unknown escape sequence encountered\n", Diag::message);
    return;
  }
  const int letter = run.input.get();
  if (letter == '@' || letter == 'H' || letter == 'I' || letter == 'M' || letter == 'N') {
    int c;
    do c = run.input.get();
    while (c != ':' && c != PlotInput::end_of_input);
  }
}

std::string hpgl2_skipped_names(uint32_t skipped) {
  std::string names;
  for (int i = 0; i < kHintedCount; ++i)
    if (skipped & (uint32_t{1} << i)) names += std::string(names.empty() ? "" : ", ") + kHpgl2Hinted[i];
  return names;
}

void dispatch_hpgl2(Run& run, int c1, int c2) {
  if (letter(c1) && letter(c2)) {
    const int16_t row = hpgl2_row(c1, c2);
    if (row != kNoRow) {
      run_hpgl2(run, kInstructions[row]);
      return;
    }
    report_invalid_command(run, c1, c2);
    skip_unknown(run);
    return;
  }
  if (c1 == kEsc) {
    hpgl2_escape(run, c2);
    return;
  }
  run.input.unget(c2);  // separators, stray bytes and a letter alone go one per pass
}

void dispatch(Run& run, int c1, int c2) {
  if (c1 < 0 || !kIndex.group[static_cast<size_t>(c1)]) {
    run.input.unget(c2);  // separators and stray bytes go one per pass
    return;
  }
  if (c1 == kEsc) {
    device_control(run, c2);
    return;
  }
  const int b = fold(c2);
  const int16_t row = b >= 'a' && b <= 'z' ? kIndex.row[fold(c1) - 'a'][b - 'a'] : kNoRow;
  if (row == kNoRow) {
    report_invalid_command(run, c1, c2);
    if (fold(c1) == 'c' && b == 'o') note_comment(run);
    // HP-GL/2's own curves are skipped as unknown, and named in the closing hint when
    // numbers follow (not in a word such as BRIGHTNESS).
    const int16_t own = hpgl2_row(c1, c2);
    if (own != kNoRow && kInstructions[own].hint >= 0 && numbers_follow(run) && run.input.position() >= run.comment_end)
      run.hpgl2_skipped |= uint32_t{1} << kInstructions[own].hint;
    run.input.unget(c2);  // it may begin the next mnemonic
    return;
  }
  const Instruction& instruction = kInstructions[row];
  if (instruction.hpgl2 != nullptr) {
    if (run.hpgl2) {
      instruction.hpgl2(run, instruction.arg);
      return;
    }
    if (instruction.hint >= 0 && run.input.position() >= run.comment_end)
      run.hpgl2_skipped |= uint32_t{1} << instruction.hint;
  }
  if (instruction.report == Report::first) diag_print(run, instruction.name, Diag::not_implemented);
  instruction.handler(run, instruction.arg);
  if (instruction.report == Report::last) diag_print(run, instruction.name, Diag::not_implemented);
}

}  // namespace penscope
