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

struct Instruction;
using Handler = void (*)(Run& run, const Instruction& self);

struct Instruction {
  char name[3];     // as the not-implemented message prints it
  Handler handler;
  int arg;          // the handler's mode, flags or parameter count
  // With --hpgl2 this one runs instead; without, an instruction with a hint is one that
  // --hpgl2 would draw, and is remembered as skipped.
  Handler hpgl2 = nullptr;
  int hint = -1;    // its place in kHpgl2Hinted
};

// Reads up to `count` parameters (kAll: until there is none) and drops them.
void consume(Run& run, int count) {
  double ignored;
  for (int i = 0; count == kAll || i < count; ++i)
    if (!get_val(run, ignored)) break;
}

// Instructions the program knows but does not draw.
void silent(Run& run, const Instruction& self) { consume(run, self.arg); }
void report_then_consume(Run& run, const Instruction& self) {
  diag_print(run, self.name, Diag::not_implemented);
  consume(run, self.arg);
}
void consume_then_report(Run& run, const Instruction& self) {
  consume(run, self.arg);
  diag_print(run, self.name, Diag::not_implemented);
}

// MG: the message runs to the next ';'.
void skip_message(Run& run, const Instruction&) {
  int c;
  do c = run.input.get();
  while (c != ';' && c != PlotInput::end_of_input);
}

// SM: the very next character chooses the symbol, or switches symbol mode off.
void symbol_mode(Run& run, const Instruction&) {
  const int c = run.input.get();
  if (c != ';' && c >= 0x21 && c <= 0x7E) {
    run.plotter.symbol_char = static_cast<uint8_t>(c);
    run.plotter.symbol_mode = 1;
  } else {
    run.plotter.symbol_mode = 0;  // ';', space, control characters, 0x80..0xFF, end
  }
}

// ES: two values, the second read even when the first is missing.
void extra_space(Run& run, const Instruction&) {
  double chars = 0.0, lines = 0.0;
  get_val(run, chars);
  get_val(run, lines);
  set_extra_space(run, chars, lines);
}

// ---- HP-GL/2 (--hpgl2) ----

// Pen movements, arcs and circles, recorded in polygon mode.
void hpgl2_points(Run& run, const Instruction& self) {
  polygon_points(run, [&] { self.handler(run, self); });
}
void hpgl2_arc(Run& run, const Instruction& self) {
  polygon_arc(run, [&] { self.handler(run, self); });
}
void hpgl2_circle(Run& run, const Instruction& self) {
  polygon_circle(run, [&] { self.handler(run, self); });
}
// IN, BP and DF reset the HP-GL/2 settings as well.
void hpgl2_initialising(Run& run, const Instruction& self) {
  self.handler(run, self);
  hpgl2_initialise(run);
}
void hpgl2_defaulting(Run& run, const Instruction& self) {
  self.handler(run, self);
  hpgl2_defaults(run);
}
// Handlers that read their own parameters.
template <void (*handler)(Run&)>
void hpgl2_handler(Run& run, const Instruction&) {
  handler(run);
}
// Shapes: one handler each for several mnemonics, told apart by the row's argument.
void arc(Run& run, const Instruction& self) { arc_handler(run, self.arg); }
void three_point_arc(Run& run, const Instruction& self) { three_point_arc_handler(run, self.arg); }
void rectangle(Run& run, const Instruction& self) { rectangle_handler(run, self.arg); }

constexpr Instruction kInstructions[] = {
    // The instructions that draw or set up drawing. Coordinates are x,y pairs in user units.
    {"AA", arc, 0, hpgl2_arc},  // arc absolute: x, y, sweep [, chord]
    {"AR", arc, 1, hpgl2_arc},  // arc relative: dx, dy, sweep [, chord]
    {"AT", three_point_arc, 0, hpgl2_arc},  // three-point arc absolute: xi, yi, xe, ye [, chord]
    {"RT", three_point_arc, 1, hpgl2_arc},  // three-point arc relative
    {"CI", [](Run& r, const Instruction&) { circle_handler(r); }, 0, hpgl2_circle},  // circle: radius [, chord]
    {"CT", [](Run& r, const Instruction&) { chord_tolerance_handler(r); }, 0},  // chord tolerance mode: [0|1]
    {"AC", [](Run& r, const Instruction&) { anchor_corner_handler(r); }, 0},  // anchor corner: [x, y]
    {"FT", [](Run& r, const Instruction&) { fill_type_handler(r, r.plotter.scaling_on); }, 0},  // [type [, spacing [, angle]]]
    {"BP", [](Run& r, const Instruction&) { begin_plot(r); }, 0, hpgl2_initialising},  // begin plot: [kind, value]...
    {"PG", [](Run& r, const Instruction&) { page_advance(r); }, 0},  // page: [n]
    {"NR", [](Run& r, const Instruction&) { plot_pause(r, -1); }, 0},  // pause: [seconds]
    {"CP", [](Run& r, const Instruction&) { character_plot_handler(r); }, 0},  // [spaces, lines]
    {"DT", [](Run& r, const Instruction&) { define_terminator_handler(r); }, 0},  // the next byte
    {"LB", [](Run& r, const Instruction&) { label_handler(r); }, 0},  // text up to the terminator
    {"LO", [](Run& r, const Instruction&) { label_origin_handler(r); }, 0},  // [1..9 | 11..19]
    {"TD", [](Run& r, const Instruction&) { transparent_data_handler(r); }, 0},  // [0|1]
    {"ES", extra_space, 0},  // extra space: [chars [, lines]]
    {"DI", [](Run& r, const Instruction& i) { direction_handler(r, i.arg); }, 0},  // [run, rise]
    {"DR", [](Run& r, const Instruction& i) { direction_handler(r, i.arg); }, 1},  // % of P2-P1: [run, rise]
    {"DV", [](Run& r, const Instruction&) { vertical_handler(r); }, 0},  // [mode [, line feed]]
    {"SI", [](Run& r, const Instruction& i) { size_handler(r, i.arg); }, 0},  // cm: [width, height]
    {"SR", [](Run& r, const Instruction& i) { size_handler(r, i.arg); }, 1},  // % of P2-P1: [width, height]
    {"SL", [](Run& r, const Instruction&) { slant_handler(r); }, 0},  // [tangent]
    {"DF", [](Run& r, const Instruction&) { df_handler(r); }, 0, hpgl2_defaulting},  // defaults: none
    {"IN", [](Run& r, const Instruction&) { in_handler(r); }, 0, hpgl2_initialising},  // initialise: [n], ignored
    {"IP", [](Run& r, const Instruction& i) { scaling_points_handler(r, i.arg); }, 0},  // P1 [, P2]
    {"IR", [](Run& r, const Instruction& i) { scaling_points_handler(r, i.arg); }, 1},  // % of hard clip
    {"SC", [](Run& r, const Instruction&) { scale_handler(r); }, 0},  // xmin, xmax, ymin, ymax [, type...]
    {"PS", [](Run& r, const Instruction&) { plot_size_handler(r, r.plotter_type); }, 0},  // [x [, y]]
    {"IW", [](Run& r, const Instruction&) { input_window_handler(r); }, 0},  // [x1, y1, x2, y2]
    {"PA", [](Run& r, const Instruction& i) { plot_handler(r, i.arg); }, 0, hpgl2_points},  // points, absolute
    {"PR", [](Run& r, const Instruction& i) { plot_handler(r, i.arg); }, 1, hpgl2_points},  // points, relative
    {"PD", [](Run& r, const Instruction&) { pen_down_handler(r); }, 0, hpgl2_points},  // [points]
    {"PU", [](Run& r, const Instruction&) { pen_up_handler(r); }, 0, hpgl2_points},  // [points]
    {"SP", [](Run& r, const Instruction&) { select_pen_handler(r, r.plotter.max_colour); }, 0,
     hpgl2_handler<hpgl2_select_pen_handler>},  // [pen]
    {"LT", [](Run& r, const Instruction&) { line_type_handler(r); }, 0, hpgl2_handler<hpgl2_line_type_handler>},  // [type [, length]]
    {"PE", [](Run& r, const Instruction&) { encoded_polyline_handler(r); }, 0, hpgl2_points},  // encoded bytes up to ';'
    {"EA", rectangle, 0},  // edge rectangle absolute: x, y
    {"ER", rectangle, kRectangleRelative},  // edge rectangle relative: dx, dy
    {"RA", rectangle, kRectangleFilled},  // filled rectangle absolute: x, y
    {"RR", rectangle, kRectangleFilled | kRectangleRelative},  // filled rectangle relative: dx, dy
    {"EW", [](Run& r, const Instruction&) { wedge_handler(r); }, 0},  // edge wedge: radius, start, sweep [, chord]
    {"WG", [](Run& r, const Instruction&) { wedge_handler(r); }, 0},  // filled wedge, drawn as EW
    {"TL", [](Run& r, const Instruction&) { tick_length_handler(r); }, 0},  // tick length: [positive [, negative]]
    {"XT", [](Run& r, const Instruction&) { x_tick_handler(r); }, 0},  // x tick: none
    {"YT", [](Run& r, const Instruction&) { y_tick_handler(r); }, 0},  // y tick: none
    {"VS", silent, 2},    // velocity: [speed [, pen]], ignored

    // Symbol mode: the one character after the mnemonic.
    {"SM", symbol_mode, 0},

    // Reported as not implemented, in the order of work each one has.
    {"AD", report_then_consume, kAll},  // alternate character set
    {"CF", report_then_consume, kAll},  // character fill
    {"RF", report_then_consume, kAll, hpgl2_handler<raster_fill_handler>, 11},  // raster fill
    {"SV", report_then_consume, kAll},  // screened vectors
    {"CR", consume_then_report, kAll, hpgl2_handler<colour_range_handler>, 10},  // colour range
    {"DL", consume_then_report, kAll},  // downloadable character
    {"CA", consume_then_report, 1},     // alternate character set
    {"CS", consume_then_report, 1},     // standard character set
    {"WU", consume_then_report, 1, hpgl2_handler<width_unit_handler>, 4},  // pen width unit
    {"PM", report_then_consume, 1, hpgl2_handler<polygon_mode_handler>, 0},  // polygon mode
    {"RO", report_then_consume, 1, hpgl2_handler<rotation_handler>, 7},  // rotate
    {"DS", report_then_consume, 2},     // designate character set
    {"PW", report_then_consume, 2, hpgl2_handler<pen_width_handler>, 3},  // pen width
    {"PC", report_then_consume, 4, hpgl2_handler<pen_colour_handler>, 8},  // pen colour
    {"LA", report_then_consume, 6, hpgl2_handler<line_attributes_handler>, 5},  // line attributes
    {"FI", report_then_consume, 0},     // the rest read nothing
    {"FN", report_then_consume, 0},
    {"FP", report_then_consume, 0, hpgl2_handler<fill_polygon_handler>, 1},
    {"FR", report_then_consume, 0},
    {"SA", report_then_consume, 0},
    {"SB", report_then_consume, 0},
    {"SD", report_then_consume, 0},
    {"SS", report_then_consume, 0},
    {"TR", report_then_consume, 0, [](Run& r, const Instruction&) { consume(r, 1); }},  // no effect on a screen
    {"UL", report_then_consume, 0, hpgl2_handler<user_line_type_handler>, 6},

    // Consumed silently; what follows a zero-parameter one is left to the read loop.
    {"AF", silent, 0}, {"AH", silent, 0}, {"DC", silent, 0}, {"DP", silent, 0},
    {"EP", silent, 0, hpgl2_handler<edge_polygon_handler>, 2}, {"NP", silent, 0, hpgl2_handler<number_of_pens_handler>, 9}, {"OA", silent, 0}, {"OC", silent, 0},
    {"OD", silent, 0}, {"OE", silent, 0}, {"OF", silent, 0}, {"OH", silent, 0},
    {"OI", silent, 0}, {"OO", silent, 0}, {"OP", silent, 0}, {"OS", silent, 0},
    {"OW", silent, 0}, {"VA", silent, 0}, {"VN", silent, 0},
    {"AP", silent, 1}, {"EC", silent, 1}, {"MC", silent, 1, [](Run& r, const Instruction&) { consume(r, 2); }}, {"MT", silent, 1},
    {"QL", silent, 1}, {"RP", silent, 1}, {"ST", silent, 1},
    {"IM", silent, 3},  // input mask: up to 3
    {"GM", silent, 5},  // graphics memory: up to 5
    {"MG", skip_message, 0},  // message: text up to ';'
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

constexpr Index build_index() {
  Index index;
  for (auto& line : index.row) line.fill(kNoRow);
  for (size_t i = 0; i < std::size(kInstructions); ++i) {
    const int a = kInstructions[i].name[0] - 'A', b = kInstructions[i].name[1] - 'A';
    if (index.row[a][b] != kNoRow) throw "two rows for one mnemonic";
    index.row[a][b] = static_cast<int16_t>(i);
    index.group[static_cast<size_t>('a' + a)] = true;
    index.group[static_cast<size_t>('A' + a)] = true;
  }
  index.group[kEsc] = true;
  return index;
}
constexpr Index kIndex = build_index();

constexpr int fold(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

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

}  // namespace

std::string hpgl2_skipped_names(uint32_t skipped) {
  std::string names;
  for (int i = 0; i < kHintedCount; ++i)
    if (skipped & (uint32_t{1} << i)) names += std::string(names.empty() ? "" : ", ") + kHpgl2Hinted[i];
  return names;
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
    run.input.unget(c2);  // it may begin the next mnemonic
    return;
  }
  const Instruction& instruction = kInstructions[row];
  if (instruction.hpgl2 != nullptr) {
    if (run.hpgl2) {
      instruction.hpgl2(run, instruction);
      return;
    }
    if (instruction.hint >= 0) run.hpgl2_skipped |= uint32_t{1} << instruction.hint;
  }
  instruction.handler(run, instruction);
}

}  // namespace penscope
