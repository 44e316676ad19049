// Pages and pauses: the page mark, timed pauses, BP, PG and clearing the screen.
#include <ctime>

#include "coord/coord.h"
#include "core/convert.h"
#include "interp/interp.h"
#include "platform/page_sink.h"
#include "video/video.h"

namespace penscope {
namespace {

constexpr int16_t kPagePauseSeconds = 6;

// BP's title: everything between the first two double quotes.
void skip_title(Run& run) {
  for (int quote = 0; quote < 2; ++quote) {
    int c;
    do c = run.input.get();
    while (c != '"' && c != '\0' && c != PlotInput::end_of_input);
  }
}

}  // namespace

void plot_pause(Run& run, int16_t seconds) {
  int32_t n = seconds;
  if (seconds < 0) {
    double value;
    if (!get_val(run, value)) return;
    n = truncate_to<int32_t>(value);
  }
  if (!run.pauses_enabled) return;
  // The clock counts whole seconds, so the wait lasts between n - 1 and n seconds.
  const std::time_t start = run.clock.now();
  while (std::difftime(run.clock.now(), start) < static_cast<double>(n)) run.clock.yield();
}

void clear_screen(Run& run) {
  run.kernel.gfx_finish_strokes();  // a wide line's last cap belongs to this page
  run.kernel.gfx_end_page();
  // A sink that can take no more pages ends the run here: the handlers unwind through
  // their own end-of-input paths.
  if (run.pages && !run.pages->page_finished(run.pc.surface(), run.kernel.state().bios_mode)) run.input.stop();
  bios_video(run.pc, kBiosSetMode, run.kernel.state().bios_mode);
}

void begin_plot(Run& run) {
  if (page_marked(run, 0)) {
    plot_pause(run, kPagePauseSeconds);
    clear_screen(run);
  }
  begin_plot_in_job(run);
}

void begin_plot_in_job(Run& run) {
  plotter_init(run);

  double kind;
  while (get_val(run, kind)) {
    double ignored;
    switch (truncate_to<int32_t>(kind)) {
      case 1:
        skip_title(run);
        break;
      case 2:
        if (!get_val(run, ignored)) {
          diag_print(run, "BP: missing argument to number of copies\n", Diag::message);
          return;
        }
        break;
      case 3:
        if (!get_val(run, ignored)) {
          diag_print(run, "BP: missing file disposition code\n", Diag::message);
          return;
        }
        break;
      case 4:
        if (!get_val(run, ignored)) {
          diag_print(run, "BP: incomplete 'unfinished plot' rendering code\n", Diag::message);
          return;
        }
        break;
      default:
        diag_print(run, "BP: invalid kind parameter\n", Diag::message);
        return;
    }
  }
}

void page_advance(Run& run) {
  double ignored;
  get_val(run, ignored);
  run.kernel.gfx_use_default_units();
  run.kernel.gfx_move(0.0, 0.0);
  run.kernel.gfx_use_user_units();
  plot_pause(run, kPagePauseSeconds);
  clear_screen(run);
  clear_page_mark(run);
}

void end_job_page(Run& run) {
  if (!page_marked(run, 0)) return;
  plot_pause(run, kPagePauseSeconds);
  clear_screen(run);
  clear_page_mark(run);
}

}  // namespace penscope
