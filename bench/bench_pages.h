// What several benchmarks share: a clock that never waits, the generated plots, and the
// pages of the real plot files drawn once and kept.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interp/interp.h"
#include "labels/labels.h"
#include "platform/page_sink.h"
#include "platform/pc.h"
#include "platform/surface.h"

namespace penscope::bench {

class NullClock final : public Clock {
 public:
  std::time_t now() override { return 0; }
  void yield() override {}
};

// A file of one kind of drawing made by the workspace's generator: shared/tools/gen-bench
// beside the checkout, or the program PENSCOPE_GEN_BENCH names. Kept in PENSCOPE_BENCH_DIR
// (default /tmp/penscope-bench) and made once. Empty when it cannot be made.
inline std::string generated_file(const char* kind, const char* size = "10M") {
  const char* dir_env = std::getenv("PENSCOPE_BENCH_DIR");
  const std::filesystem::path dir = dir_env ? dir_env : "/tmp/penscope-bench";
  const std::filesystem::path file = dir / (std::string(kind) + "-" + size + ".hpgl");
  if (std::filesystem::exists(file)) return file;
  const char* tool_env = std::getenv("PENSCOPE_GEN_BENCH");
  const std::filesystem::path tool = tool_env ? tool_env : PENSCOPE_SOURCE_DIR "/../shared/tools/gen-bench";
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  std::string command = "'";
  command += tool.string() + "' " + kind + " " + size + " '" + file.string() + "' >/dev/null";
  if (std::system(command.c_str()) != 0 || !std::filesystem::exists(file)) return {};
  return file;
}

struct Page {
  Surface surface;
  uint8_t bios_mode;
};

// Hands every page of a run (those ended by the plot and the last one) to a function.
class PassPages final : public PageSink {
 public:
  explicit PassPages(const std::function<void(const Surface&, uint8_t)>& take) : take_(take) {}
  bool page_finished(const Surface& surface, uint8_t bios_mode) override {
    take_(surface, bios_mode);
    return true;
  }
  bool plot_finished(const Surface& surface, uint8_t bios_mode) override { return page_finished(surface, bios_mode); }

 private:
  const std::function<void(const Surface&, uint8_t)>& take_;
};

// Draws every page of the given plot files on the adapter's screen or, with a width and a
// height, on a virtual display of that size (--size), and hands each to `take`.
inline void for_each_page(const std::vector<std::filesystem::path>& files, int width, int height,
                          const std::function<void(const Surface&, uint8_t)>& take) {
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (const std::filesystem::path& file : files) {
    ViewerOptions options;
    options.file_name = file.string();
    options.display_width = width;
    options.display_height = height;
    options.plotter_input = open_plot_file(options.file_name);
    if (!options.plotter_input) continue;
    PcPlatform pc;
    NullClock clock;
    PassPages pass(take);
    Interpreter plot(*options.plotter_input, pc, clock, {sink, sink}, &pass);
    if (!plot.interpret(options)) continue;
    pass.plot_finished(pc.surface(), plot.kernel.state().bios_mode);
  }
  std::fclose(sink);
}

// ... the pages kept.
inline std::vector<Page> draw_pages(const std::vector<std::filesystem::path>& files, int width = 0, int height = 0) {
  std::vector<Page> kept;
  for_each_page(files, width, height, [&kept](const Surface& surface, uint8_t mode) { kept.push_back({surface, mode}); });
  return kept;
}

// The real plot files in PENSCOPE_CORPUS (a folder; default ../shared/corpus/files beside
// the repository), sorted by name.
inline std::vector<std::filesystem::path> corpus_files() {
  const char* folder = std::getenv("PENSCOPE_CORPUS");
  const std::filesystem::path path = folder ? folder : PENSCOPE_SOURCE_DIR "/../shared/corpus/files";
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(path, error)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace penscope::bench
