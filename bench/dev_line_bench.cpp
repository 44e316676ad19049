// Pixels per second of the device line at several slopes, and lines per second of whole
// draws through the world mapping, clipping and the dash walk, on the 640 x 480 VGA mode.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "gfx/gfx.h"
#include "labels/labels.h"
#include "platform/pc.h"
#include "video/video.h"

namespace {

using namespace penscope;

struct VgaScreen {
  VgaScreen() { gfx_init(kernel, pc, video_modes[9]); }
  PcPlatform pc;
  Kernel kernel{standard_font()};
};

// One line from (0, 0) to (dx, dy), y counted up from the bottom row.
void BM_DevLine(benchmark::State& state) {
  VgaScreen screen;
  const int dx = static_cast<int>(state.range(0)), dy = static_cast<int>(state.range(1));
  const int64_t pixels_per_line = std::max(std::abs(dx), std::abs(dy)) + 1;
  int16_t colour = 1;
  for (auto _ : state) {
    screen.kernel.dev_line(0, 0, dx, dy, colour);
    colour = static_cast<int16_t>(colour % 15 + 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels_per_line);
  state.SetLabel("pixels");
}
BENCHMARK(BM_DevLine)
    ->ArgNames({"dx", "dy"})
    ->Args({639, 0})     // horizontal
    ->Args({639, 160})   // shallow
    ->Args({479, 479})   // diagonal
    ->Args({200, 479})   // steep
    ->Args({0, 479})     // vertical
    ->Args({-639, 479}); // leftward

// A fan of 64 lines from the middle of the screen to points beyond the plot area on every
// side, in default units: each line is mapped, clipped, converted and styled.
void BM_GfxDraw(benchmark::State& state) {
  VgaScreen screen;
  Kernel& k = screen.kernel;
  k.gfx_set_line_style(static_cast<int>(state.range(0)), 0);
  constexpr int kLines = 64;
  const double cx = 68.75, cy = 50;  // the middle of [0, 137.5] x [0, 100]
  std::vector<double> xs, ys;
  for (int n = 0; n < kLines; ++n) {
    const double a = 2 * M_PI * n / kLines;
    xs.push_back(cx + 120 * std::cos(a));
    ys.push_back(cy + 120 * std::sin(a));
  }
  for (auto _ : state) {
    for (int n = 0; n < kLines; ++n) {
      k.gfx_move(cx, cy);
      k.gfx_draw(xs[n], ys[n]);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.SetLabel("lines");
}
BENCHMARK(BM_GfxDraw)->ArgName("style")->Arg(1)->Arg(5)->Arg(8)->Arg(9);

}  // namespace

BENCHMARK_MAIN();
