// A page drawn in a terminal of 200 x 60 cells (10 x 20 pixels each), in every mode: the
// pages of the real plot files in PENSCOPE_CORPUS (a folder; default ../shared/corpus/files
// beside the repository), each turned into the text written to the terminal.
// Counters: pages drawn, and the mean and the slowest page in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_pages.h"
#include "platform/terminal.h"

namespace {

using namespace penscope;

const std::vector<bench::Page>& corpus_pages() {
  static const std::vector<bench::Page> pages = bench::draw_pages(bench::corpus_files());
  return pages;
}

void BM_TerminalPage(benchmark::State& state) {
  const TerminalMode mode = static_cast<TerminalMode>(state.range(0));
  const std::vector<bench::Page>& pages = corpus_pages();
  if (pages.empty()) {
    state.SkipWithError("no plot files: set PENSCOPE_CORPUS");
    return;
  }
  std::string error;
  std::unique_ptr<TerminalScreen> screen = TerminalScreen::open(mode, error);
  if (!screen) {
    state.SkipWithError(error.c_str());
    return;
  }
  const TerminalSize size{200, 60, 10, 20};
  double total = 0, slowest = 0;
  int64_t drawn = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    for (const bench::Page& page : pages) {
      const auto start = std::chrono::steady_clock::now();
      const Extent shown = display_extent(page.surface.width(), page.surface.height(), true);
      const TerminalLayout layout = terminal_layout(mode, shown, size);
      const std::string text = screen->picture(page.surface, bios_mode_info(page.bios_mode).palette, layout);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      total += seconds;
      slowest = std::max(slowest, seconds);
      bytes += text.size();
      ++drawn;
    }
  }
  state.counters["pages"] = static_cast<double>(pages.size());
  state.counters["mean_ms"] = 1000 * total / static_cast<double>(drawn);
  state.counters["slowest_ms"] = 1000 * slowest;
  state.counters["mean_kB"] = static_cast<double>(bytes) / 1000 / static_cast<double>(drawn);
}
BENCHMARK(BM_TerminalPage)
    ->ArgName("mode")
    ->Arg(static_cast<int>(TerminalMode::symbols))
    ->Arg(static_cast<int>(TerminalMode::sixel))
    ->Arg(static_cast<int>(TerminalMode::kitty))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
