// Text, the hot path of many real plots: a whole run over a generated file of labels under
// varied SI, DI and SL, and the renderer alone on one line of text.
//
// The whole run reads the file named by PENSCOPE_TEXT_PLOT (default
// /tmp/penscope-text-10M.hpgl); make it with the shared generator:
//     gen-bench text 10M /tmp/penscope-text-10M.hpgl
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "bench_pages.h"
#include "video/video.h"

namespace {

using namespace penscope;

using bench::NullClock;

std::string text_plot_path() {
  const char* path = std::getenv("PENSCOPE_TEXT_PLOT");
  return path ? path : "/tmp/penscope-text-10M.hpgl";
}

// Start-up, the read loop and the final page, as the program runs a file; the file is
// read from memory so that the disk does not take part.
void BM_TextPlotWholeRun(benchmark::State& state) {
  std::ifstream file(text_plot_path(), std::ios::binary);
  if (!file) {
    state.SkipWithError(("no text plot at " + text_plot_path() + ": see the comment at the top").c_str());
    return;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  const std::string plot = bytes.str();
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
BENCHMARK(BM_TextPlotWholeRun)->Unit(benchmark::kMillisecond);

// One label of 64 characters at the default size, direction and slant given as arguments
// (degrees, and tangent x 100).
void BM_Label(benchmark::State& state) {
  PcPlatform pc;
  Kernel kernel(standard_font());
  gfx_init(kernel, pc, video_modes[9]);
  std::unique_ptr<PlotInput> input = PlotInput::from_string("", 0);
  NullClock clock;
  Run run(*input, kernel, pc, clock);
  kernel.gfx_set_size_mode(1);
  kernel.gfx_set_char_size(0, 0, std::atan(state.range(1) / 100.0) * 57.2957795);
  kernel.gfx_set_text_direction(static_cast<double>(state.range(0)));
  const char* text = "Section A-A  SCALE 1:50  DRAWN  CHECKED  bolt M8x20 (typ.) 0123";
  for (auto _ : state) {
    kernel.gfx_set_current_ndc(40, 80);
    gfx_label(run, "%s", text);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64);
  state.SetLabel("characters");
}
BENCHMARK(BM_Label)->ArgNames({"direction", "slant"})->Args({0, 0})->Args({30, 0})->Args({0, 20})->Args({90, 0});

}  // namespace

BENCHMARK_MAIN();
