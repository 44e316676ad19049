// Start-up and the read loop: paper, display, pens, plotter, then two characters a pass.
#include "commands/commands.h"
#include "coord/coord.h"
#include "interp/interp.h"
#include "platform/page_sink.h"
#include "video/video.h"

namespace penscope {
namespace {

void copy_paper_row(PlotterState& p, const PaperSize& row) {
  p.hard_clip_min = {row.hard_clip_min_x, row.hard_clip_min_y};
  p.hard_clip_max = {row.hard_clip_max_x, row.hard_clip_max_y};
  p.plot_size_default = {row.plot_size_default_x, row.plot_size_default_y};
  p.paper_mils = {row.paper_mils_x, row.paper_mils_y};
  p.p1_default = {row.p1_default_x, row.p1_default_y};
  p.p2_default = {row.p2_default_x, row.p2_default_y};
  p.char_size_factor = row.char_size_factor;
}

// Pen n draws in colour max - n + 1, so pen 1 gets the brightest colour; pens from
// max_colour up all draw in max_colour.
void build_pen_colours(PlotterState& p, int16_t max_colour) {
  p.max_colour = max_colour;
  p.pen_colour[0] = 0;
  for (int i = 1; i <= max_colour && i <= 16; ++i) p.pen_colour[i] = static_cast<int16_t>(max_colour - i + 1);
  for (int i = max_colour < 0 ? 0 : max_colour; i <= 16; ++i) p.pen_colour[i] = max_colour;
}

}  // namespace

bool start_up(Run& run, const ViewerOptions& options) {
  if (options.hpgl2) run.hpgl2 = true;
  run.debug_output = options.debug;
  run.plotter_type = options.plotter_type;

  const int paper = options.paper >= 0 && options.paper < 10 ? options.paper : 5;
  copy_paper_row(run.plotter, run.plotter_type == 1 ? paper_table_centred[paper] : paper_table[paper]);

  int16_t max_colour;
  if (options.display_width > 0) {
    max_colour = open_virtual_display(run.kernel, run.pc, options.display_width, options.display_height);
  } else if (options.video_mode >= 1 && options.video_mode <= 3) {
    const VideoMode& row = *forced_mode_rows[static_cast<size_t>(options.video_mode)];
    max_colour = static_cast<int16_t>(row.colours);
    gfx_init(run.kernel, run.pc, row);
  } else {
    max_colour = display_select(run.kernel, run.pc);
    if (max_colour < 1) {
      // "graphix": the program's own spelling, kept on purpose
      std::fputs("Unable to detect supported graphix adapter\n", run.console.out);
      return false;
    }
  }
  build_pen_colours(run.plotter, max_colour);

  run.kernel.gfx_set_size_mode(1);
  plotter_init(run);
  if (run.hpgl2) hpgl2_initialise(run);
  run.plotter.label_terminator = 3;
  run.plotter.pen_down = 0;
  return true;
}

ScreenLooks::ScreenLooks(Run& run) : run_(run) { run_.kernel.watch_drawing(&ScreenLooks::drawn, this, kDrawing); }

ScreenLooks::~ScreenLooks() { run_.kernel.watch_drawing(nullptr, nullptr, 0); }

void ScreenLooks::offer() {
  pairs_ = kPairs;
  run_.kernel.look_again();
  if (run_.pages && !run_.pages->drawing(run_.pc.surface(), run_.kernel.state().bios_mode)) run_.input.stop();
}

void read_loop(Run& run) {
  if (run.hpgl2) {
    read_job(run);
    run.kernel.gfx_finish_strokes();
    run.kernel.gfx_end_page();
    return;
  }
  PlotInput& in = run.input;
  ScreenLooks looks(run);
  for (;;) {
    const int c1 = in.get();
    if (c1 == PlotInput::end_of_input) break;
    const int c2 = in.get();
    dispatch(run, c1, c2);
    looks.pair_read();
  }
  run.kernel.gfx_finish_strokes();  // the cap the last wide line keeps waiting
  run.kernel.gfx_end_page();
}

}  // namespace penscope
