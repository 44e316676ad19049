// penscope's own layer around the plotter, as the program and the web build call it: the
// whole command line, one plot, several plots at once. The command line's parts, page files,
// the live views, --fit and vector pages each have a header of their own beside this one.
// With none of its options given, the interpreter runs exactly as it would alone.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/live_views.h"
#include "app/page_files.h"
#include "interp/interp.h"

namespace penscope {

// ---- One plot, one call ----

// Every field of `options` but the input.
ViewerOptions options_without_input(const ViewerOptions& options);

// penscope's own line beside the plotter's "Error opening source file": the file and the
// system's reason (errno `error` as open_plot_file left it).
void say_why_not_opened(std::FILE* err, const std::string& file, int error);

// Interprets one plot (options.plotter_input, already opened) and shows its pages;
// returns the exit status.
int preview_plot(ViewerOptions& options, const PreviewSettings& settings, Clock& clock);

// Previews `files` up to `jobs` at a time into PNG files (--jobs), with `common`'s plotter
// options; each plot's messages are given out whole, in the order of the files. Returns the
// highest exit status.
int preview_at_once(const std::vector<std::string>& files, const ViewerOptions& common,
                    const PreviewSettings& settings, int jobs);

// The whole program: args[0] is the program path, hpgl_env the HPGL variable or null. With
// a receiver, the pages go there in place of PNG files, one plot after the other.
int penscope_main(const std::vector<std::string>& args, const char* hpgl_env, PageReceiver* receiver = nullptr);

}  // namespace penscope
