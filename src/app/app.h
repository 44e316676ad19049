// penscope's own layer around the plotter: the command line, several plot files in one call,
// page files and their names, and choosing where the screen is shown. With none of its
// options given, the interpreter runs exactly as it would alone.
#pragma once

#include <cstdio>
#include <string>

#include "app/fit.h"
#include "app/live_views.h"
#include "app/options.h"
#include "app/page_files.h"
#include "app/vector_pages.h"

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

// A new temporary file in $TMPDIR (else /tmp), opened for reading and writing, whose name
// is removed at once: nothing is left behind, whatever becomes of the program. Null, with
// errno, when none can be made.
std::FILE* anonymous_temporary_file();
// Copies what is left of `from` into a new anonymous temporary file, rewound; null (with
// errno) when the copy cannot be kept. A failed read of `from` ends the copy and is left in
// read_error.
std::FILE* copy_to_temporary_file(std::FILE* from, int& read_error);
// A stream that takes whatever is written and keeps nothing: the console of a reading whose
// messages were said already.
std::FILE* discarding_stream();

// Previews `files` up to `jobs` at a time into PNG files (--jobs), with `common`'s plotter
// options; each plot's messages are given out whole, in the order of the files. Returns the
// highest exit status.
int preview_at_once(const std::vector<std::string>& files, const ViewerOptions& common,
                    const PreviewSettings& settings, int jobs);

// The whole program: args[0] is the program path, hpgl_env the HPGL variable or null. With
// a receiver, the pages go there in place of PNG files, one plot after the other.
int penscope_main(const std::vector<std::string>& args, const char* hpgl_env, PageReceiver* receiver = nullptr);

}  // namespace penscope
