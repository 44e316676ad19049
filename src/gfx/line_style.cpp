// Line styles: a constant table of dash and gap lengths in default units, turned into whole
// pixels along x and along y when a style is chosen.
#include <cmath>

#include "core/convert.h"
#include "gfx/gfx.h"

namespace penscope {

namespace {

struct LineStyleRow {
  int count;
  double lengths[6];  // dash, gap, dash, gap, ... in default units at pattern scale 1
};

// Indexed by style - 1.
constexpr LineStyleRow kLineStyles[10] = {
    {3, {0.0, 0.0, 0.0}},                     // 1 solid; lengths unused
    {2, {0.0, 0.0}},                          // 2 end point only; lengths unused
    {2, {0.7, 4.5}},                          // 3 dots
    {2, {0.9, 2.8}},                          // 4 short dashes
    {2, {2.9, 2.1}},                          // 5 dashes
    {4, {3.0, 2.1, 1.5, 2.1}},                // 6 long, short
    {4, {2.4, 2.0, 1.2, 2.0}},                // 7 long, short, tighter
    {6, {0.9, 2.1, 0.9, 2.1, 2.7, 2.1}},      // 8 short, short, long
    {2, {5.0, 0.0}},                          // 9 continuous, tick every 5 units
    {2, {5.0, 0.0}},                          // 10 as 9, longer ticks
};

}  // namespace

void Kernel::gfx_set_line_style(int type, double length) {
  // |type| limited to 1..10, written so that no negation can overflow.
  int style = type < 0 ? (type < -10 ? 10 : -type) : (type > 10 ? 10 : type);
  if (style < 1) style = 1;

  // Written so that a NaN length takes the table's own pattern.
  double f = std::fabs(length) * 0.2;
  if (!(f >= 1.0)) f = 1.0;

  const LineStyleRow& row = kLineStyles[style - 1];
  for (int k = 0; k < kMaxDashes; ++k) dash_ndc[k] = k < row.count ? row.lengths[k] * g.default_scale : 0.0;
  g.line_style = static_cast<int16_t>(style);
  g.dash_scale = f;
  g.dash_count = static_cast<int16_t>(row.count);
  convert_dashes();
}

// Kept in normalised units as well, so that another device transform can convert them again.
void Kernel::convert_dashes() {
  const double px = g.device.pixels_per_ndc_x, py = g.device.pixels_per_ndc_y;
  for (int k = 0; k < kMaxDashes; ++k) {
    g.dash_x[k] = truncate_to<int16_t>(dash_ndc[k] * px * g.dash_scale);
    g.dash_y[k] = truncate_to<int16_t>(dash_ndc[k] * py * g.dash_scale);
    dash_lengths_[k] = dash_ndc[k] * g.dash_scale;
  }
}

void Kernel::gfx_set_user_line_style(const UserLineType& row, double length) {
  double f = std::fabs(length) * 0.2;
  if (!(f >= 1.0)) f = 1.0;
  const int count = row.count < 1 ? 1 : row.count > kMaxDashes ? kMaxDashes : row.count;
  double total = 0;
  for (int k = 0; k < count; ++k) total += row.gaps[k];
  for (int k = 0; k < kMaxDashes; ++k)
    dash_ndc[k] = k < count && total > 0 ? row.gaps[k] / total * kUserPatternLength * g.default_scale : 0.0;
  g.line_style = kUserLineStyle;
  g.dash_scale = f;
  g.dash_count = static_cast<int16_t>(count);
  convert_dashes();
}

}  // namespace penscope
