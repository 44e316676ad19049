// libFuzzer target: interprets arbitrary bytes as a plot file, on every emulated adapter,
// with and without --hpgl2, and with the debug messages on, so every path that prints is
// taken too; then once more fitted page by page (--fit) on a virtual display (--size), and
// once as the window zooms in on it.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "app/fit.h"
#include "app/live_views.h"
#include "app/options.h"
#include "coord/coord.h"
#include "interp/interp.h"
#include "labels/labels.h"

namespace {

class NoClock final : public penscope::Clock {
 public:
  std::time_t now() override { return 0; }
  void yield() override {}
};

class NoPages final : public penscope::PageSink {
 public:
  bool page_finished(const penscope::Surface&, uint8_t) override { return true; }
  bool plot_finished(const penscope::Surface&, uint8_t) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace penscope;
  if (size < 1) return 0;
  // The first byte picks the machine, the paper and the plotter type.
  const uint8_t choice = data[0];
  static constexpr AdapterKind kinds[] = {AdapterKind::vga, AdapterKind::cga, AdapterKind::ega_200,
                                          AdapterKind::att};
  static std::FILE* sink = std::fopen("/dev/null", "w");
  NoClock clock;
  ViewerOptions options;
  options.paper = static_cast<int16_t>((choice >> 2) % 10);
  options.plotter_type = static_cast<int16_t>((choice >> 6) & 3);
  options.debug = 1;
  // As the plotter reads it, and with the HP-GL/2 drawing of --hpgl2.
  for (const bool hpgl2 : {false, true}) {
    auto input = PlotInput::from_string(reinterpret_cast<const char*>(data + 1), size - 1);
    PcPlatform pc(kinds[choice & 3]);
    options.hpgl2 = hpgl2;
    Interpreter(*input, pc, clock, {sink, sink}).interpret(options);
  }

  // Again as --fit shows it, on a virtual display of a size the choice gives: a measuring
  // reading, then each page through its fitted frame.
  options.display_width = 64 + choice * 7;
  options.display_height = 64 + (255 - choice) * 3;
  options.hpgl2 = (choice & 1) != 0;
  PageFitter fitter;
  auto first = PlotInput::from_string(reinterpret_cast<const char*>(data + 1), size - 1);
  fitter.measure_plot(*first, options, AdapterKind::vga, kDefaultMaxPages, sink, clock);
  auto second = PlotInput::from_string(reinterpret_cast<const char*>(data + 1), size - 1);
  PcPlatform fitted_pc;
  NoPages pages;
  fitter.show_on(pages);
  Interpreter fitted(*second, fitted_pc, clock, {sink, sink}, &fitter);
  if (fitted.start(options)) {
    fitter.begin(fitted.run);
    fitted.read();
  }

  // As the window zooms in: the paper with true shapes, zoomed up to 4096 times about a point
  // the choice gives, clipped by the plotter's limits and the screen.
  auto third = PlotInput::from_string(reinterpret_cast<const char*>(data + 1), size - 1);
  PcPlatform zoomed_pc;
  Interpreter zoomed(*third, zoomed_pc, clock, {sink, sink});
  options.hpgl2 = (choice & 2) != 0;
  if (zoomed.start(options)) {
    const double factor = static_cast<double>(1 << (choice % 13));
    set_device(zoomed.run,
               zoomed_frame(paper_frame_on_display(zoomed.run), factor, choice * 5.0, options.display_height - choice),
               ClipLimits::plotter);
    zoomed.read();
  }
  return 0;
}
