// The graphics modes the emulated BIOS can set: screen size, the colours of the mode's
// default palette, and the shape of a pixel on a 4:3 monitor.
#include <numeric>

#include "platform/pc.h"

namespace penscope {
namespace {

struct Palette {
  uint8_t rgb[256][3];
};

// The 16 colours of the standard text/EGA palette, as 6-bit DAC levels.
constexpr uint8_t kStandard16[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},   // black, blue, green, cyan
    {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},  // red, magenta, brown, light grey
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},  // dark grey, light blue, light green, light cyan
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},  // light red, light magenta, yellow, white
};

constexpr uint8_t dac_to_8bit(int level) { return static_cast<uint8_t>((level * 255 + 31) / 63); }

constexpr void set(Palette& p, int value, int r, int g, int b) {
  p.rgb[value][0] = dac_to_8bit(r);
  p.rgb[value][1] = dac_to_8bit(g);
  p.rgb[value][2] = dac_to_8bit(b);
}

// Planar 16-colour modes: four bit planes, so a value shows as its low four bits.
constexpr Palette palette_16() {
  Palette p{};
  for (int v = 0; v < 256; ++v) {
    const uint8_t* c = kStandard16[v & 15];
    set(p, v, c[0], c[1], c[2]);
  }
  return p;
}

// The 4-colour CGA mode: background black and the bright cyan/magenta/white palette;
// two bits per pixel, so a value shows as its low two bits.
constexpr Palette palette_4() {
  constexpr uint8_t colours[4] = {0, 11, 13, 15};
  Palette p{};
  for (int v = 0; v < 256; ++v) {
    const uint8_t* c = kStandard16[colours[v & 3]];
    set(p, v, c[0], c[1], c[2]);
  }
  return p;
}

// Two-colour modes: black background, and anything drawn is white. (The monochrome EGA
// mode's extra values would blink or glow brighter; white is as close as a still image gets.)
constexpr Palette palette_2() {
  Palette p{};
  for (int v = 1; v < 256; ++v) set(p, v, 63, 63, 63);
  return p;
}

// The 256-colour mode's power-on palette: the 16 standard colours, a 16-step grey ramp,
// then a 24-hue wheel at three intensities and three saturations each, then black.
constexpr Palette palette_256() {
  Palette p{};
  for (int v = 0; v < 16; ++v) set(p, v, kStandard16[v][0], kStandard16[v][1], kStandard16[v][2]);
  constexpr int greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int v = 0; v < 16; ++v) set(p, 16 + v, greys[v], greys[v], greys[v]);
  // Five levels from the low to the high component, per intensity and saturation.
  constexpr int levels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
  };
  for (int group = 0; group < 9; ++group) {
    const int* l = levels[group];
    // Around the wheel from blue: red rises, blue falls, green rises, red falls, blue
    // rises, green falls; four steps each.
    for (int step = 0; step < 24; ++step) {
      const int k = step % 4;
      int r = 0, g = 0, b = 0;
      switch (step / 4) {
        case 0: r = l[k], g = l[0], b = l[4]; break;
        case 1: r = l[4], g = l[0], b = l[4 - k]; break;
        case 2: r = l[4], g = l[k], b = l[0]; break;
        case 3: r = l[4 - k], g = l[4], b = l[0]; break;
        case 4: r = l[0], g = l[4], b = l[k]; break;
        default: r = l[0], g = l[4 - k], b = l[4]; break;
      }
      set(p, 32 + group * 24 + step, r, g, b);
    }
  }
  return p;  // 248..255 stay black
}

constexpr Palette kPalette16 = palette_16();
constexpr Palette kPalette4 = palette_4();
constexpr Palette kPalette2 = palette_2();
constexpr Palette kPalette256 = palette_256();

// On a 4:3 monitor a pixel is (4 / width) wide and (3 / height) high; pHYs wants pixels
// per unit, which are inversely proportional to those sizes.
constexpr BiosModeInfo mode(uint8_t bios_mode, int width, int height, int colours, const Palette& palette) {
  const uint32_t across = 3u * static_cast<uint32_t>(width), down = 4u * static_cast<uint32_t>(height);
  const uint32_t g = std::gcd(across, down);
  return {bios_mode, width, height, colours, palette.rgb, across / g, down / g};
}

constexpr BiosModeInfo kModes[] = {
    mode(0x04, 320, 200, 4, kPalette4),    mode(0x06, 640, 200, 2, kPalette2),
    mode(0x48, 640, 400, 2, kPalette2),    mode(0x00, 720, 348, 2, kPalette2),
    mode(0x0D, 320, 200, 16, kPalette16),  mode(0x0E, 640, 200, 16, kPalette16),
    mode(0x0F, 640, 350, 2, kPalette2),    mode(0x10, 640, 350, 16, kPalette16),
    mode(0x12, 640, 480, 16, kPalette16),  mode(0x13, 320, 200, 256, kPalette256),
    mode(0x11, 640, 480, 2, kPalette2),
};
constexpr BiosModeInfo kUnknownMode = {0xFF, 0, 0, 16, kPalette16.rgb, 1, 1};
constexpr BiosModeInfo kVirtualDisplay = {kVirtualDisplayMode, 0, 0, 16, kPalette16.rgb, 1, 1};

// The standard colours on white, by standard index. What stands out on the black screen
// stands out on white too: white becomes black, each bright colour a strong dark shade and
// its dim partner a lighter one, so that the two stay apart. Every shade has a contrast of
// at least 3:1 against white.
constexpr uint8_t kLight16[16][3] = {
    {255, 255, 255}, {85, 85, 255},  {0, 160, 0},    {0, 150, 150},   // (background), blue, green, cyan
    {255, 85, 85},   {230, 60, 230}, {200, 110, 30}, {85, 85, 85},    // red, magenta, brown, light grey
    {140, 140, 140}, {0, 0, 170},    {0, 100, 0},    {0, 95, 95},     // dark grey, light blue, light green, light cyan
    {170, 0, 0},     {170, 0, 170},  {128, 128, 0},  {0, 0, 0},       // light red, light magenta, yellow, white
};

// Any other colour (the 256-colour mode's ramps) is scaled down to at most 148 of 255 on
// every channel: no brighter than a grey of contrast 3.03 against white, and still apart
// from its neighbours, whose levels differ by at least 4.
constexpr int kLightCeiling = 148;

constexpr void light_shade(const uint8_t in[3], uint8_t out[3]) {
  for (int i = 0; i < 16; ++i) {
    const uint8_t* c = kPalette16.rgb[i];
    if (c[0] == in[0] && c[1] == in[1] && c[2] == in[2]) {
      for (int j = 0; j < 3; ++j) out[j] = kLight16[i][j];
      return;
    }
  }
  for (int j = 0; j < 3; ++j) out[j] = static_cast<uint8_t>(in[j] * kLightCeiling / 255);
}

constexpr Palette light_palette(const Palette& dark) {
  Palette p{};
  for (int v = 0; v < 256; ++v) light_shade(dark.rgb[v], p.rgb[v]);
  return p;
}

constexpr Palette kLight16Palette = light_palette(kPalette16);
constexpr Palette kLight4Palette = light_palette(kPalette4);
constexpr Palette kLight2Palette = light_palette(kPalette2);
constexpr Palette kLight256Palette = light_palette(kPalette256);

}  // namespace

const BiosModeInfo& bios_mode_info(uint8_t bios_mode) {
  if (bios_mode == kVirtualDisplayMode) return kVirtualDisplay;
  for (const BiosModeInfo& m : kModes)
    if (m.bios_mode == bios_mode) return m;
  return kUnknownMode;
}

BiosModeInfo with_light_palette(const BiosModeInfo& mode) {
  BiosModeInfo light = mode;
  const auto* p = mode.palette;
  light.palette = p == kPalette4.rgb    ? kLight4Palette.rgb
                  : p == kPalette2.rgb   ? kLight2Palette.rgb
                  : p == kPalette256.rgb ? kLight256Palette.rgb
                                         : kLight16Palette.rgb;
  return light;
}

}  // namespace penscope
