// The command interpreter: the plotter's options and paper tables, start-up, the read loop,
// the dispatch table and plot control. The parameter reader and the diagnostics that
// handlers use are core's (core/core.h); the handlers live in the floors below.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "gfx/gfx.h"
#include "platform/pc.h"

namespace penscope {

// ---- Options and paper tables ----

struct ViewerOptions {
  int16_t paper = 5;         // row of the paper tables, 0..9
  int16_t video_mode = 0;    // 0 detect; 1, 2, 3 forced
  int16_t plotter_type = 0;  // 0 default, 1 dp, 2 70, 3 75
  int16_t debug = 0;
  // penscope's virtual display (--size), opened in place of the adapter's mode; 0: none.
  int display_width = 0, display_height = 0;
  bool hpgl2 = false;        // penscope's --hpgl2: the HP-GL/2 instructions draw
  std::string file_name;     // empty: standard input
  // What the plot is read from, opened by the caller (open_plot_file, or standard input);
  // null when the file could not be opened.
  std::unique_ptr<PlotInput> plotter_input;
};

extern const PaperSize paper_table[10];           // plotter types 0, 2, 3
extern const PaperSize paper_table_centred[10];   // plotter type 1

// The outcome of parsing: options, or an exit status when parsing ended the program
// (usage, conflicting options). Messages go to `out`.
struct ParsedOptions {
  ViewerOptions options;
  bool ok = true;
  int exit_status = 0;
};

// args[0] is the program path. hpgl_env is the HPGL variable's value, or null. The first
// argument after the options is the file name; nothing is opened.
ParsedOptions parse_options(const std::vector<std::string>& args, const char* hpgl_env, std::FILE* out);

// The name messages begin with: the first argument after its last ':', '\' or '/',
// lower-cased.
std::string program_name(const std::string& argv0);
// The option names as the usage line lists them.
inline constexpr const char* option_names_text = "c e v A B C D A4 A3 A2 A1 A0 db dp 70 75";
// Opens a plot file for reading; null when it cannot be read (a folder cannot), errno then
// saying why.
std::unique_ptr<PlotInput> open_plot_file(const std::string& file_name);

// ---- Start-up and the read loop ----

// Start-up steps after the options: paper row, display, pen colours, plotter_init.
// Returns false (after printing the message) when no display could be opened.
bool start_up(Run& run, const ViewerOptions& options);
void read_loop(Run& run);

// When a reading offers the screen to its sink (PageSink::drawing): every so many
// instruction pairs, often enough for a smooth picture and rarely enough to cost nothing,
// or sooner after much drawing, even within one instruction, so that a short plot slow to
// draw shows how it goes too. A sink that asks to stop ends the reading.
class ScreenLooks {
 public:
  explicit ScreenLooks(Run& run);
  ~ScreenLooks();
  ScreenLooks(const ScreenLooks&) = delete;
  ScreenLooks& operator=(const ScreenLooks&) = delete;
  // Counts one pair, and offers the screen when that is due.
  void pair_read() {
    if (--pairs_ <= 0) offer();
  }

 private:
  void offer();
  static void drawn(void* looks) { static_cast<ScreenLooks*>(looks)->offer(); }
  static constexpr int kPairs = 4096;
  static constexpr uint64_t kDrawing = 16384;  // lines, pieces or fill rows
  Run& run_;
  int pairs_ = kPairs;
};

// One pair as read (neither letter folded yet). A first character that begins no
// mnemonic is dropped and c2 pushed back; so is c2 after an unknown mnemonic, since it may
// begin the next one.
void dispatch(Run& run, int c1, int c2);
// The pair as --hpgl2 reads it: an unknown mnemonic's parameters are passed over up to the
// next instruction, CO comments are skipped whole, and ESC begins a PCL escape sequence.
void dispatch_hpgl2(Run& run, int c1, int c2);
// ESC . x: a plotter's device-control sequence, with no effect.
void device_control(Run& run, int c2);

// ---- Jobs (--hpgl2) ----

// The read loop of --hpgl2: PJL lines, PCL sequences and text between the HP-GL/2 parts.
void read_job(Run& run);
// An escape sequence met among HP-GL/2 instructions; c2 is the character after ESC.
void hpgl2_escape(Run& run, int c2);
// A PCL job ends its pages with form feeds and resets; BP and PG end none there.
bool pcl_job(const Run& run);

// One plot interpreted: the kernel and the run, assembled the one way for the program,
// --fit's readings, the tests, the benchmarks and the fuzzer. The caller owns the input, the
// machine and the clock; pages go to `pages` (null: they stay on the screen). Pauses are off
// unless the caller turns them on (run.pauses_enabled).
class Interpreter {
 public:
  Interpreter(PlotInput& input, PcPlatform& pc, Clock& clock, const Console& console, PageSink* pages = nullptr);
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  bool start(const ViewerOptions& options) { return start_up(run, options); }
  void read() { read_loop(run); }
  // start(), then read() when it succeeded; false when start-up failed (it said why).
  bool interpret(const ViewerOptions& options) {
    if (!start(options)) return false;
    read();
    return true;
  }

  Kernel kernel;
  Run run;
};

// The HP-GL/2 instructions --hpgl2 draws, in the order the closing hint names them.
inline constexpr const char* kHpgl2Hinted[] = {"PM", "FP", "EP", "PW", "WU", "LA", "UL",
                                               "RO", "PC", "NP", "CR", "RF", "BZ", "BR"};
// The names of the skipped ones, "PM, FP, ..." (run.hpgl2_skipped's bits).
std::string hpgl2_skipped_names(uint32_t skipped);

// ---- Plot control ----

void plot_pause(Run& run, int16_t seconds);
void clear_screen(Run& run);  // shows the page, then sets the mode again
void begin_plot(Run& run);    // BP
void begin_plot_in_job(Run& run);  // BP in a PCL job, where it ends no page
void page_advance(Run& run);  // PG
// The end of a PCL page (form feed, reset, end of job): shown when it carries a drawing.
void end_job_page(Run& run);

}  // namespace penscope
