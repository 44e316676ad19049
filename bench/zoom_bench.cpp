// The window's zoom: one page of a 10 MB generated plot drawn anew at 1280 x 960 through a
// zoomed frame, read from its file as the window reads it (the time from a zoom step to its
// picture, less the showing). Zoomed 4096 times next to nothing is on the screen: the cost
// of reading the plot and passing over its drawing, which every zoom step pays.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/live_views.h"
#include "bench_pages.h"

namespace {

using namespace penscope;

constexpr Extent kWindow{1280, 960};

// The whole paper with true shapes on the window, zoomed `factor` times about its middle.
DeviceTransform frame_zoomed(double factor) {
  std::unique_ptr<PlotInput> nothing = PlotInput::from_string("", 0);
  PcPlatform pc;
  bench::NullClock clock;
  std::FILE* sink = std::fopen("/dev/null", "w");
  Interpreter plot(*nothing, pc, clock, {sink, sink});
  ViewerOptions options;
  options.display_width = kWindow.width;
  options.display_height = kWindow.height;
  DeviceTransform frame;
  if (plot.start(options))
    frame = zoomed_frame(paper_frame_on_display(plot.run), factor, (kWindow.width - 1) / 2.0,
                         (kWindow.height - 1) / 2.0);
  std::fclose(sink);
  return frame;
}

bool never(void*) { return false; }

void BM_ZoomStep(benchmark::State& state, const char* kind) {
  const std::string file = bench::generated_file(kind);
  if (file.empty()) {
    state.SkipWithError("no generated file; set PENSCOPE_GEN_BENCH to the generator");
    return;
  }
  ViewerOptions options;
  options.file_name = file;
  const PageRedraw redraw{std::make_shared<const PlotSource>(options, false), 1, kWindow,
                          frame_zoomed(static_cast<double>(state.range(0)))};
  Surface picture;
  for (auto _ : state) {
    if (!redraw_page(redraw, picture, never, nullptr)) state.SkipWithError("the page was not drawn");
    benchmark::DoNotOptimize(picture.pixels().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(file)));
}
BENCHMARK_CAPTURE(BM_ZoomStep, lines, "lines")->Arg(2)->Arg(16)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZoomStep, curves, "curves")->Arg(2)->Arg(16)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZoomStep, text, "text")->Arg(2)->Arg(16)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
