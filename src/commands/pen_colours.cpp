// NP, PC and CR (HP-GL/2, with --hpgl2): pens given colours of their own. A screen mode has
// only its palette, so a pen takes the palette colour nearest to the one asked for; colour
// 0 is left out, since it is the paper and draws nothing. A pen without a colour of its own
// keeps the colour the plotter gives it.
#include <algorithm>

#include "commands/commands.h"
#include "coord/coord.h"
#include "gfx/gfx.h"
#include "platform/pc.h"

namespace penscope {

namespace {

}  // namespace

void apply_pen_colour(Run& run) {
  PlotterState& ps = run.plotter;
  const Hpgl2State& hs = run.hpgl2_state;
  if (hs.pen < 0) return;  // before SP: the plotter's starting colour
  const PenColour& c = hs.pen_colours[static_cast<size_t>(hs.pen)];
  ps.selected_colour = c.set ? c.colour : hs.own_selected_colour;
  run.kernel.gfx_set_color(c.set ? c.colour : hs.own_colour);
}

namespace {

// Every pen back to its own colour; the drawing colour too if the selected pen had another.
void forget_pen_colours(Run& run) {
  Hpgl2State& hs = run.hpgl2_state;
  const bool selected_had_one = hs.pen >= 0 && hs.pen_colours[static_cast<size_t>(hs.pen)].set;
  hs.pen_colours.fill(PenColour{});
  if (selected_had_one) apply_pen_colour(run);
}

// A component as a share of CR's range, 0..255.
double in_range(const ColourRange& range, int primary, double value) {
  const double black = range.black[primary], white = range.white[primary];
  const double v = (value - black) / (white - black) * 255;
  return std::max(std::min(v, 255.0), 0.0);
}

}  // namespace

int16_t nearest_palette_colour(const Run& run, double red, double green, double blue) {
  const GraphicsState& g = run.kernel.state();
  const BiosModeInfo& mode = bios_mode_info(g.bios_mode);
  int16_t best = g.max_colour;
  double best_distance = -1;
  for (int16_t c = 1; c <= g.max_colour && c < 256; ++c) {
    const uint8_t* rgb = mode.palette[c];
    const double dr = rgb[0] - red, dg = rgb[1] - green, db = rgb[2] - blue;
    const double d = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || d < best_distance) {
      best = c;
      best_distance = d;
    }
  }
  return best;
}

void reset_pen_colours(Run& run) {
  Hpgl2State& hs = run.hpgl2_state;
  forget_pen_colours(run);
  hs.colour_range = ColourRange{};
  hs.pen_count = kHpgl2Pens;
}

void number_of_pens_handler(Run& run) {
  Hpgl2State& hs = run.hpgl2_state;
  double n = kHpgl2Pens;
  get_val(run, n);
  hs.pen_count = static_cast<int16_t>(std::max(std::min(truncate_to<int>(n), kHpgl2Pens), 2));
  // A new palette starts from the pens' own colours.
  forget_pen_colours(run);
}

void pen_colour_handler(Run& run) {
  Hpgl2State& hs = run.hpgl2_state;
  double v[4];
  int count = 0;
  while (count < 4 && get_val(run, v[count])) ++count;
  if (count == 0) {
    forget_pen_colours(run);
    return;
  }
  if (!(v[0] >= 0 && v[0] < kHpgl2Pens) || count == 2 || count == 3) return;
  const int pen = truncate_to<int>(v[0]);
  PenColour& c = hs.pen_colours[static_cast<size_t>(pen)];
  if (count == 1) {
    if (!c.set) return;
    c = PenColour{};  // the pen's own colour again
  } else {
    c.set = true;
    c.red = in_range(hs.colour_range, 0, v[1]);
    c.green = in_range(hs.colour_range, 1, v[2]);
    c.blue = in_range(hs.colour_range, 2, v[3]);
    c.colour = nearest_palette_colour(run, c.red, c.green, c.blue);
  }
  if (pen == hs.pen) apply_pen_colour(run);
}

void colour_range_handler(Run& run) {
  double v[6];
  int count = 0;
  while (count < 6 && get_val(run, v[count])) ++count;
  ColourRange& range = run.hpgl2_state.colour_range;
  if (count == 0) {
    range = ColourRange{};
    return;
  }
  if (count < 6) return;
  for (int p = 0; p < 3; ++p)
    if (v[2 * p] == v[2 * p + 1]) return;  // a range without width
  for (int p = 0; p < 3; ++p) {
    range.black[p] = v[2 * p];
    range.white[p] = v[2 * p + 1];
  }
}

void hpgl2_select_pen_handler(Run& run) {
  double value = 0;
  const bool given = get_val(run, value) != 0;
  hpgl2_select_pen(run, given, value);
}

void hpgl2_select_pen(Run& run, bool given, double value) {
  select_pen(run, run.plotter.max_colour, given, value);
  Hpgl2State& hs = run.hpgl2_state;
  hs.pen = static_cast<int16_t>(given ? std::max(std::min(truncate_to<int>(value), kHpgl2Pens - 1), 0) : 0);
  run.kernel.gfx_set_pen(hs.pen);
  hs.own_selected_colour = run.plotter.selected_colour;
  hs.own_colour = run.kernel.state().colour;
  if (hs.pen_colours[static_cast<size_t>(hs.pen)].set) apply_pen_colour(run);
  apply_pen_width(run);
}

}  // namespace penscope
