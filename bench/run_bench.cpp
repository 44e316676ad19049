// Whole runs: a large generated plot through start-up, the read loop and the PNG page.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_pages.h"
#include "platform/png.h"

namespace {

using namespace penscope;

// A few megabytes of pen moves and polylines over the whole paper, in a fixed
// pseudo-random order so that every run reads the same bytes.
const std::string& generated_plot() {
  static const std::string plot = [] {
    std::string s = "IN;SP1;";
    uint32_t state = 12345;
    auto next = [&state](uint32_t range) {
      state = state * 1664525u + 1013904223u;
      return (state >> 8) % range;
    };
    char buffer[64];
    while (s.size() < (4u << 20)) {
      std::snprintf(buffer, sizeof buffer, "PU;PA%u,%u;PD", next(10000), next(7200));
      s += buffer;
      for (int i = 0; i < 8; ++i) {
        std::snprintf(buffer, sizeof buffer, "%s%u,%u", i ? "," : "", next(10000), next(7200));
        s += buffer;
      }
      s += ";";
      if (next(16) == 0) {
        std::snprintf(buffer, sizeof buffer, "SP%u;", 1 + next(8));
        s += buffer;
      }
    }
    s += "PU;SP0;";
    return s;
  }();
  return plot;
}

using bench::NullClock;

void BM_WholeRun(benchmark::State& state) {
  const std::string& plot = generated_plot();
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    std::unique_ptr<PlotInput> input = PlotInput::from_string(plot.data(), plot.size());
    PcPlatform pc;
    NullClock clock;
    Interpreter interpreter(*input, pc, clock, {sink, sink});
    if (!interpreter.interpret(ViewerOptions{})) state.SkipWithError("start-up failed");
    benchmark::DoNotOptimize(pc.surface().pixels().data());
  }
  std::fclose(sink);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plot.size()));
}
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond);

// Files of one kind of drawing, 10 MB each (bench_pages.h says where they come from).
// A whole run over a generated file, read from disk as the program reads it, with or
// without HP-GL/2 drawing.
void generated_run(benchmark::State& state, const char* kind, bool hpgl2) {
  const std::string file = bench::generated_file(kind);
  if (file.empty()) {
    state.SkipWithError("no generated file; set PENSCOPE_GEN_BENCH to the generator");
    return;
  }
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    std::unique_ptr<PlotInput> input = open_plot_file(file);
    PcPlatform pc;
    NullClock clock;
    Interpreter interpreter(*input, pc, clock, {sink, sink});
    interpreter.run.hpgl2 = hpgl2;
    if (!interpreter.interpret(ViewerOptions{})) state.SkipWithError("start-up failed");
    benchmark::DoNotOptimize(pc.surface().pixels().data());
  }
  std::fclose(sink);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(file)));
}

void BM_GeneratedRun(benchmark::State& state, const char* kind) { generated_run(state, kind, false); }
// Polygons (PM, FP, EP) and 0.5 mm lines drawn as HP-GL/2 draws them (--hpgl2).
void BM_Hpgl2Run(benchmark::State& state, const char* kind) { generated_run(state, kind, true); }
BENCHMARK_CAPTURE(BM_GeneratedRun, curves, "curves")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GeneratedRun, fills, "fills")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hpgl2Run, polygons, "polygons")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hpgl2Run, wide, "wide")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GeneratedRun, encoded, "encoded")->Unit(benchmark::kMillisecond);

// Writing one 640 x 480 page, the cost paid at every page end.
void BM_WritePng(benchmark::State& state) {
  PcPlatform pc;
  pc.set_video_mode(0x12);
  Surface& s = pc.surface();
  for (int i = 0; i < 480; ++i) {
    s.write_pixel(i, i, 15);
    s.write_pixel(639 - i, i, static_cast<uint8_t>(1 + i % 15));
    s.write_pixel(i + 80, 240, 4);
  }
  const std::string path = "/tmp/penscope-bench-page.png";
  for (auto _ : state) {
    const std::string error = write_png(path, s, bios_mode_info(0x12));
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMicrosecond);

// The generated plot on a 4000 x 3000 virtual display (--size=4000x3000): the drawing, and
// then the page written from it, dense with lines of every colour.
void BM_SizedRun(benchmark::State& state) {
  const std::string& plot = generated_plot();
  std::FILE* sink = std::fopen("/dev/null", "w");
  PcPlatform pc;
  ViewerOptions sized;
  sized.display_width = 4000;
  sized.display_height = 3000;
  for (auto _ : state) {
    std::unique_ptr<PlotInput> input = PlotInput::from_string(plot.data(), plot.size());
    NullClock clock;
    Interpreter interpreter(*input, pc, clock, {sink, sink});
    if (!interpreter.interpret(sized)) state.SkipWithError("start-up failed");
    benchmark::DoNotOptimize(pc.surface().pixels().data());
  }
  std::fclose(sink);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plot.size()));
}
BENCHMARK(BM_SizedRun)->Unit(benchmark::kMillisecond);

void BM_WriteSizedPng(benchmark::State& state) {
  const std::string& plot = generated_plot();
  std::unique_ptr<PlotInput> input = PlotInput::from_string(plot.data(), plot.size());
  PcPlatform pc;
  NullClock clock;
  std::FILE* sink = std::fopen("/dev/null", "w");
  Interpreter interpreter(*input, pc, clock, {sink, sink});
  ViewerOptions options;
  options.display_width = 4000;
  options.display_height = 3000;
  if (!interpreter.interpret(options)) state.SkipWithError("start-up failed");
  std::fclose(sink);
  const std::string path = "/tmp/penscope-bench-sized.png";
  for (auto _ : state) {
    const std::string error = write_png(path, pc.surface(), bios_mode_info(kVirtualDisplayMode));
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4000 * 3000);
}
BENCHMARK(BM_WriteSizedPng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
