// The scanline fill alone: one polygon of a million vertices on the 640 x 480 screen, as a
// ragged disc (two crossings a row) and as a star whose rows cross it thousands of times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "gfx/gfx.h"
#include "labels/labels.h"
#include "platform/pc.h"
#include "video/video.h"

namespace {

using namespace penscope;

constexpr int kVertices = 1000000;

std::vector<PolygonVertex> polygon(bool star) {
  std::vector<PolygonVertex> v;
  v.reserve(kVertices);
  for (int k = 0; k < kVertices; ++k) {
    const double a = k * 2 * M_PI / kVertices;
    // A star alternates between the rim and near the centre at every vertex.
    const double r = star ? (k % 2 ? 75.0 : 5.0) : 75.0 + 0.5 * std::sin(a * 977);
    v.push_back({110 + r * std::cos(a), 80 + r * std::sin(a), static_cast<uint8_t>(k == 0 ? kVertexStartsRing : 0)});
  }
  return v;
}

void fill(benchmark::State& state, bool star, FillRule rule) {
  PcPlatform pc;
  Kernel kernel(standard_font());
  gfx_init(kernel, pc, *forced_mode_rows[3]);
  const std::vector<PolygonVertex> v = polygon(star);
  FillPaint paint;
  paint.colour = 15;
  for (auto _ : state) {
    kernel.gfx_fill_polygon(v.data(), v.size(), rule, paint);
    benchmark::DoNotOptimize(pc.surface().pixels().data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kVertices);
}

void BM_FillMillionVertexDisc(benchmark::State& state) { fill(state, false, FillRule::even_odd); }
void BM_FillMillionVertexStar(benchmark::State& state) { fill(state, true, FillRule::non_zero); }
BENCHMARK(BM_FillMillionVertexDisc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillMillionVertexStar)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
