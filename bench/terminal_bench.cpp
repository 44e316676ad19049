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

#include "interp/interp.h"
#include "labels/labels.h"
#include "platform/terminal.h"

namespace {

using namespace penscope;

class NullClock final : public Clock {
 public:
  std::time_t now() override { return 0; }
  void yield() override {}
};

struct Page {
  Surface surface;
  uint8_t bios_mode;
};

class KeepPages final : public PageSink {
 public:
  explicit KeepPages(std::vector<Page>& pages) : pages_(pages) {}
  bool page_finished(const Surface& surface, uint8_t bios_mode) override {
    pages_.push_back({surface, bios_mode});
    return true;
  }
  bool plot_finished(const Surface& surface, uint8_t bios_mode) override { return page_finished(surface, bios_mode); }

 private:
  std::vector<Page>& pages_;
};

const std::vector<Page>& corpus_pages() {
  static const std::vector<Page> pages = [] {
    std::vector<Page> kept;
    const char* folder = std::getenv("PENSCOPE_CORPUS");
    const std::filesystem::path path = folder ? folder : PENSCOPE_SOURCE_DIR "/../shared/corpus/files";
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::FILE* sink = std::fopen("/dev/null", "w");
    for (const std::filesystem::path& file : files) {
      ViewerOptions options;
      options.file_name = file.string();
      options.plotter_input = open_plot_file(options.file_name);
      if (!options.plotter_input) continue;
      PcPlatform pc;
      NullClock clock;
      Kernel kernel(standard_font());
      KeepPages keep(kept);
      Run run(*options.plotter_input, kernel, pc, clock);
      run.pages = &keep;
      run.console.out = sink;
      run.console.err = sink;
      run.pauses_enabled = false;
      if (!start_up(run, options)) continue;
      read_loop(run);
      keep.plot_finished(pc.surface(), run.kernel.g.bios_mode);
    }
    std::fclose(sink);
    return kept;
  }();
  return pages;
}

void BM_TerminalPage(benchmark::State& state) {
  const TerminalMode mode = static_cast<TerminalMode>(state.range(0));
  const std::vector<Page>& pages = corpus_pages();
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
    for (const Page& page : pages) {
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
