// PE: a polyline whose numbers are written as runs of printable bytes, with flag bytes that
// lift the pen for one point, make one point absolute, choose a pen, set a fraction or
// switch to base 32.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "commands/commands.h"
#include "gfx/gfx.h"
#include "labels/labels.h"

namespace penscope {

namespace {

// Digits of a number, least significant first: non-terminal digits, then one terminal.
// Base 64: non-terminal '?'..'~' (63..126), terminal 191..254. Base 32: non-terminal '?'..'^'
// (63..94), terminal '_'..'~' (95..126).
constexpr int kFirstDigit = 63;

struct Base {
  int bits;              // per digit
  int non_terminal_to;   // last non-terminal byte; the first is kFirstDigit
  int terminal_from;     // first terminal byte
  int terminal_to;       // last terminal byte
  int longest_shift;     // beyond this, too many non-terminal digits
};
constexpr Base kBase64{6, 126, 191, 254, 12};
constexpr Base kBase32{5, 94, 95, 126, 15};

// HP-GL/2 (--hpgl2) reads PE as HP-GL/2 does: numbers of up to 31 bits, and spaces, DEL,
// control codes and the bytes 128..160 and 255 passed over wherever they stand (files
// wrap PE data into lines).
constexpr int kHpgl2LongestShift = 30;
constexpr int kHpgl2Largest = 1 << 30;

bool passed_over(int c) { return (c >= 0 && c <= ' ') || c == 127 || (c >= 128 && c <= 160) || c == 255; }

int next_byte(PlotInput& in, bool hpgl2) {
  int c;
  do c = in.get();
  while (hpgl2 && passed_over(c));
  return c;
}

bool decode_hpgl2_number(PlotInput& in, const Base& base, int& value) {
  int64_t accumulator = 0;
  int shift = 0;
  for (;;) {
    const int c = next_byte(in, true);
    if (c >= base.terminal_from && c <= base.terminal_to) {
      accumulator |= static_cast<int64_t>(c - base.terminal_from) << shift;
      break;
    }
    if (c < kFirstDigit || c > base.non_terminal_to) return false;
    accumulator |= static_cast<int64_t>(c - kFirstDigit) << shift;
    shift += base.bits;
    if (shift > kHpgl2LongestShift) return false;
  }
  const int64_t half = std::min<int64_t>(accumulator >> 1, kHpgl2Largest);
  value = static_cast<int>((accumulator & 1) ? -half : half);
  return true;
}

// Reads one number. On failure the byte that did not fit has been consumed.
bool decode_number(PlotInput& in, const Base& base, int& value, bool hpgl2 = false) {
  if (hpgl2) return decode_hpgl2_number(in, base, value);
  uint16_t accumulator = 0;
  int shift = 0;
  for (;;) {
    const int c = in.get();
    if (c >= base.terminal_from && c <= base.terminal_to) {
      accumulator = static_cast<uint16_t>(accumulator | ((c - base.terminal_from) << shift));
      break;
    }
    if (c < kFirstDigit || c > base.non_terminal_to) return false;  // ';' and the end among them
    accumulator = static_cast<uint16_t>(accumulator | ((c - kFirstDigit) << shift));
    shift += base.bits;
    if (shift > base.longest_shift) return false;
  }
  // The lowest bit carries the sign; the halving shifts the 16 bits as a signed number.
  const int half = static_cast<int16_t>(accumulator) >> 1;
  value = (accumulator & 1) ? -half : half;
  return true;
}

bool starts_number(int c, const Base& base) {
  return (c >= kFirstDigit && c <= 126) || (c >= base.terminal_from && c <= base.terminal_to);
}

}  // namespace

void encoded_polyline_handler(Run& run) {
  PlotInput& in = run.input;
  PlotterState& ps = run.plotter;
  Kernel& k = run.kernel;
  const Base* base = &kBase64;
  double divisor = 1.0;
  bool absolute_next = false;
  ps.pen_down = 1;  // doubles as "pen up for the next point only" while it is 0
  const bool hpgl2 = run.hpgl2;
  bool ended_up = false;  // HP-GL/2: the last point was reached with the pen up
  // HP-GL/2 leaves the pen up after a last move made with it up.
  const auto finish = [&] {
    if (hpgl2 && ended_up) ps.pen_down = 0;
  };

  for (;;) {
    int c = next_byte(in, hpgl2);
    // HP-GL/2 reads a flag whatever its eighth bit.
    if (hpgl2 && c >= 161 && c <= 190) c &= 0x7F;
    switch (c) {
      case '7':
        base = &kBase32;
        continue;
      case ':': {
        int pen;
        if (!decode_number(in, *base, pen, hpgl2)) return finish();
        if (hpgl2)
          hpgl2_select_pen(run, true, pen);  // as SP: the pen's own colour and width
        else
          k.gfx_set_color(pen);  // the pen number itself, not its pen_colour entry
        continue;
      }
      case '<':
        ps.pen_down = 0;
        continue;
      case '=':
        absolute_next = true;
        continue;
      case '>': {
        int fraction;
        if (!decode_number(in, *base, fraction, hpgl2)) {
          diag_print(run, "PE: missing fraction-value\n", Diag::message);
          return finish();
        }
        divisor = std::pow(2.0, fraction);
        continue;
      }
      default:
        break;
    }
    // ';', the end of input, and any other byte that starts no number end the instruction.
    if (!starts_number(c, *base)) return finish();
    in.unget(c);

    int ex, ey;
    if (!decode_number(in, *base, ex, hpgl2)) {
      diag_print(run, "PE: missing x-value\n", Diag::message);
      return finish();
    }
    if (!decode_number(in, *base, ey, hpgl2)) {
      diag_print(run, "PE: missing y-value\n", Diag::message);
      return finish();
    }
    double x = ex / divisor, y = ey / divisor;
    if (!absolute_next) {  // relative to the point before, whatever PA or PR chose
      double cx, cy;
      k.gfx_where(cx, cy);
      x = x + cx;
      y = y + cy;
    }
    ended_up = ps.pen_down == 0;
    if (ps.pen_down == 0) {
      k.gfx_move(x, y);
    } else {
      k.gfx_draw(x, y);
      page_marked(run, 1);
    }
    ps.pen_down = 1;
    absolute_next = false;
    if (ps.symbol_mode) {
      symbol_marker(run);
      k.gfx_move(x, y);
    }
  }
}

}  // namespace penscope
