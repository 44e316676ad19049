// The kernel's text state setters. Angles arrive in the kernel's angle unit (degrees once
// gfx_init has run) and are kept in radians with their cosines and sines, so that drawing a
// glyph needs only multiplications and additions.

#include <cmath>
#include <cstdlib>

#include "gfx/gfx.h"

namespace penscope {
namespace {

constexpr double kWidthFactor = 1.6666;
constexpr double kDefaultWidthFactor = 0.99996;  // 0.6 x 1.6666
constexpr double kDefaultHeight = 4.0;
constexpr double kScalePerHeight = 0.125;
constexpr double kSpacingFactor = 0.01;

double in_radians(const GraphicsState& g, double angle) {
  return g.angles_in_degrees == 1 ? angle * kDegreesToRadians : angle;
}

// Glyphs stand along the text direction turned by the character rotation.
void turn_glyphs(TextState& t) {
  t.glyph_cos = std::cos(t.text_direction + t.char_rotation);
  t.glyph_sin = std::sin(t.text_direction + t.char_rotation);
}

}  // namespace

void Kernel::gfx_set_char_size(double height, double width_ratio, double slant) {
  TextState& t = g.text;
  t.width_factor = width_ratio != 0 ? width_ratio * kWidthFactor : kDefaultWidthFactor;
  t.slant_tan = std::tan(in_radians(g, slant));
  const double f = builtin_font_->size_factor;
  switch (t.size_mode) {
    case 0:
      t.glyph_scale = (height != 0 ? height : kDefaultHeight) * kScalePerHeight * g.default_scale * f;
      break;
    case 1:
      t.glyph_scale = (height != 0 ? height : kDefaultHeight) * kScalePerHeight * f;
      break;
    case 2:
      t.glyph_scale = (height != 0 ? height : kDefaultHeight / g.scale_y) * kScalePerHeight * g.scale_y * f;
      break;
  }
}

void Kernel::gfx_set_char_spacing(double chars, double lines) {
  g.text.extra_char_space = chars * kSpacingFactor;
  g.text.extra_line_space = lines * kSpacingFactor;
}

void Kernel::gfx_set_text_direction(double angle) {
  TextState& t = g.text;
  t.text_direction = in_radians(g, angle);
  t.text_dir_cos = std::cos(t.text_direction);
  t.text_dir_sin = std::sin(t.text_direction);
  turn_glyphs(t);
}

void Kernel::gfx_set_char_rotation(double angle) {
  TextState& t = g.text;
  t.char_rotation = in_radians(g, angle);
  t.char_rot_cos = std::cos(t.char_rotation);
  t.char_rot_sin = std::sin(t.char_rotation);
  turn_glyphs(t);
}

void Kernel::gfx_set_size_mode(int mode) {
  // Only the three units exist; anything else would leave the glyph scale undefined.
  if (mode >= 0 && mode <= 2) g.text.size_mode = static_cast<int16_t>(mode);
}

void Kernel::gfx_set_text_origin(int n) {
  const long long magnitude = std::llabs(static_cast<long long>(n));
  g.text.text_origin = static_cast<int16_t>(magnitude > 9 ? 9 : magnitude < 1 ? 1 : magnitude);
}

void Kernel::gfx_set_transparent(int flag) { g.text.transparent_data = flag == 1 ? 1 : 0; }

}  // namespace penscope
