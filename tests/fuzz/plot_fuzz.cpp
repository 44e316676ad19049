// libFuzzer target: interprets arbitrary bytes as a plot file, on every emulated adapter,
// with and without --hpgl2, and with the debug messages on, so every path that prints is
// taken too.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "interp/interp.h"
#include "labels/labels.h"

namespace {

class NoClock final : public penscope::Clock {
 public:
  std::time_t now() override { return 0; }
  void yield() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace penscope;
  if (size < 1) return 0;
  // The first byte picks the machine, the paper and the plotter type.
  const uint8_t choice = data[0];
  static constexpr AdapterKind kinds[] = {AdapterKind::vga, AdapterKind::cga, AdapterKind::ega_200,
                                          AdapterKind::att};
  // Every plot runs as the plotter reads it, and with the HP-GL/2 drawing of --hpgl2.
  for (const bool hpgl2 : {false, true}) {
    auto input = PlotInput::from_string(reinterpret_cast<const char*>(data + 1), size - 1);
    PcPlatform pc(kinds[choice & 3]);
    NoClock clock;
    Kernel kernel(standard_font());
    Run run(*input, kernel, pc, clock);
    static std::FILE* sink = std::fopen("/dev/null", "w");
    run.console = {sink, sink};
    run.pauses_enabled = false;
    run.hpgl2 = hpgl2;

    ViewerOptions options;
    options.paper = static_cast<int16_t>((choice >> 2) % 10);
    options.plotter_type = static_cast<int16_t>((choice >> 6) & 3);
    options.debug = 1;
    if (start_up(run, options)) read_loop(run);
  }
  return 0;
}
