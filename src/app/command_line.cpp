// The command line: penscope's long options are taken out wherever they stand (up to --);
// the plotter's own options stay, in order, for its option parsing; the rest is file names.
#include <algorithm>
#include <charconv>
#include <map>
#include <string_view>

#include "app/options.h"
#include "app/page_files.h"

namespace penscope {
namespace {

// A long option that takes a value, as --name=VALUE or as --name VALUE. Returns false when
// args[at] is not this option; `missing` is set when it is but no value follows.
bool long_option_value(const std::vector<std::string>& args, size_t& at, std::string_view name,
                       std::string& value, bool& missing) {
  const std::string_view arg = args[at];
  if (!arg.starts_with(name)) return false;
  const std::string_view rest = arg.substr(name.size());
  if (rest.starts_with('=')) {
    value = std::string(rest.substr(1));
    return true;
  }
  if (!rest.empty()) return false;
  missing = at + 1 >= args.size();
  if (!missing) value = args[++at];
  return true;
}

std::optional<int> page_count(std::string_view text) {
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size() || n < 1) return std::nullopt;
  return n;
}

// A count of 0 or more, digits only.
std::optional<int> whole_number(std::string_view text) {
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || n < 0) return std::nullopt;
  return n;
}

// The number of single-letter edits (insert, delete, replace, swap two neighbours) that
// turn `a` into `b`, letters compared without case.
size_t edit_distance(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t same = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + same});
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// "--name" of "--name=VALUE".
std::string_view long_option_name(std::string_view arg) { return arg.substr(0, arg.find('=')); }

bool is_long_option(std::string_view arg) {
  return std::find(std::begin(kLongOptions), std::end(kLongOptions), long_option_name(arg)) != std::end(kLongOptions);
}

std::string unknown_long_option(std::string_view arg) {
  const std::string_view name = long_option_name(arg);
  const std::string_view meant = nearest_long_option(name);
  return "unknown option " + std::string(name) +
         (meant.empty() ? "; penscope --help lists the options" : "; did you mean " + std::string(meant) + "?");
}

// The format a name's extension names, .png included; none for another extension.
std::optional<PageFormat> extension_format(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return page_format_from_name(extension);
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

}  // namespace

std::string_view nearest_long_option(std::string_view name) {
  // A name that begins an option's name ("--out") or begins with it ("--terminal") means
  // it; otherwise the nearest by edits, when few enough that the name is still recognisable.
  std::string_view best;
  size_t best_distance = 0;
  for (std::string_view option : kLongOptions) {
    if (name.size() > 4 && (option.starts_with(name) || name.starts_with(option))) return option;
    const size_t distance = edit_distance(name.substr(std::min<size_t>(2, name.size())), option.substr(2));
    if (best.empty() || distance < best_distance) {
      best = option;
      best_distance = distance;
    }
  }
  const size_t letters = name.size() > 2 ? name.size() - 2 : 0;
  return best_distance <= 2 && best_distance * 2 < letters + 1 ? best : std::string_view();
}

ParsedCommandLine parse_command_line(const std::vector<std::string>& args) {
  ParsedCommandLine result;
  CommandLine& line = result.line;
  line.plotter_args.push_back(args.empty() ? std::string("penscope") : args[0]);
  auto fail = [&result](std::string message) {
    result.error = std::move(message);
    return std::move(result);
  };

  std::vector<std::string> late_options;  // plotter options after a file name
  bool options_ended = false;
  std::optional<PageFormat> format;  // --format
  for (size_t at = 1; at < args.size(); ++at) {
    const std::string& arg = args[at];
    if (options_ended) {
      line.files.push_back(arg);
      continue;
    }
    std::string value;
    bool missing = false;
    if (arg == "--") {
      options_ended = true;
    } else if (arg.starts_with("--") && !is_long_option(arg)) {
      return fail(unknown_long_option(arg));
    } else if (arg == "--help" || arg == "--version") {
      line.action = arg == "--help" ? CommandLine::Action::help : CommandLine::Action::version;
      return result;
    } else if (arg == "--no-pause") {
      line.no_pause = true;
    } else if (arg == "--hpgl2") {
      line.hpgl2 = true;
    } else if (arg == "--window") {
      line.window = true;
    } else if (arg == "--term" || arg.starts_with("--term=")) {
      // Only --term=MODE: what follows a bare --term is a plot file.
      line.term = TerminalMode::detect;
      if (arg != "--term" && !(line.term = terminal_mode_from_name(arg.substr(7))))
        return fail("unknown terminal mode '" + arg.substr(7) + "'; --term=MODE takes " + terminal_mode_names());
    } else if (long_option_value(args, at, "--output", value, missing)) {
      if (missing || value.empty()) return fail("--output needs a file name (or - for standard output)");
      line.output = value;
    } else if (long_option_value(args, at, "--adapter", value, missing)) {
      const std::optional<AdapterKind> kind = adapter_kind_from_name(value);
      if (missing) return fail(std::string("--adapter needs a name: ") + adapter_kind_names());
      if (!kind) return fail("unknown adapter '" + value + "'; known adapters: " + adapter_kind_names());
      line.adapter = *kind;
      line.adapter_chosen = true;
    } else if (long_option_value(args, at, "--max-pages", value, missing)) {
      const std::optional<int> n = page_count(value);
      if (!n) return fail("--max-pages needs a whole number of pages, 1 or more");
      line.max_pages = *n;
    } else if (arg == "--fit" || arg == "--light") {
      (arg == "--fit" ? line.picture.fit : line.picture.light) = true;
    } else if (long_option_value(args, at, "--size", value, missing)) {
      if (missing) return fail("--size needs WIDTHxHEIGHT in pixels, e.g. --size=4000x3000");
      if (std::string error = parse_display_size(value, line.picture); !error.empty()) return fail(error);
    } else if (long_option_value(args, at, "--pages", value, missing)) {
      std::optional<PageRange> range = PageRange::parse(value);
      if (missing) return fail("--pages needs the pages to show, e.g. --pages=1,3,5-7");
      if (!range) return fail("--pages=" + value + ": expected page numbers from 1, as in 2, 2-4, 3- or 1,3,5-7");
      line.pages = std::move(*range);
    } else if (long_option_value(args, at, "--thumbnail", value, missing)) {
      const std::optional<int> side = whole_number(value);
      if (missing || !side || *side < kThumbnailMinSide || *side > kVirtualDisplayMaxSide)
        return fail("--thumbnail needs the picture's longer side in pixels, " + std::to_string(kThumbnailMinSide) +
                    " to " + std::to_string(kVirtualDisplayMaxSide) + ", e.g. --thumbnail=256");
      line.thumbnail_side = *side;
    } else if (long_option_value(args, at, "--format", value, missing)) {
      if (missing || !(format = page_format_from_name(value)))
        return fail("--format needs png, svg or pdf");
    } else if (long_option_value(args, at, "--jobs", value, missing)) {
      const std::optional<int> jobs = whole_number(value);
      if (missing || !jobs) return fail("--jobs needs the number of plots to preview at once, 0 for one a core");
      line.jobs = *jobs;
    } else if (arg.starts_with("--")) {
      return fail(std::string(long_option_name(arg)) + " takes no value");
    } else if (!arg.empty() && arg[0] == '-') {
      // Any other dash argument is the plotter's, unknown ones included: its option
      // parsing answers them with its own usage text.
      (line.files.empty() ? line.plotter_args : late_options).push_back(arg);
    } else {
      line.files.push_back(arg);
    }
  }

  if (line.term && line.window) return fail("--term and --window show the screen in two places; choose one");
  const char* shown_in = line.window ? "--window" : line.term ? "--term" : nullptr;
  if (shown_in && line.thumbnail_side > 0)
    return fail(std::string("--thumbnail writes a PNG file; it is not shown with ") + shown_in);
  if (shown_in && line.jobs != 1)
    return fail(std::string("--jobs writes the PNG files of several plots at once; ") + shown_in +
                " shows one plot at a time");
  // A thumbnail is its page fitted to a picture of the drawing's own proportions.
  if (line.thumbnail_side > 0) line.picture.fit = true;
  if (line.term && line.output == "-")
    return fail("--term draws on standard output; --output=- cannot write PNG files there too");
  if (!late_options.empty())
    return fail("options after a file name: " + joined(late_options) +
                "; options come before the files (-- ends the options)");
  // The format: --format's, else the one --output's extension names, else PNG.
  if (format && line.output && *line.output != "-") {
    const std::optional<PageFormat> named = extension_format(*line.output);
    if (named && *named != *format)
      return fail("--format and --output=" + *line.output + " name two formats; give one");
  }
  line.format = format ? *format : line.output ? page_format_of(*line.output) : PageFormat::png;
  if (line.format != PageFormat::png && line.thumbnail_side > 0)
    return fail("--thumbnail writes a PNG picture; not with SVG or PDF pages");
  const bool numbered = line.output && page_file_name(*line.output, 0) != page_file_name(*line.output, 1);
  if (line.format == PageFormat::pdf && numbered)
    return fail("a PDF holds every page of a plot in one file; --output needs no %d for it");
  if (line.files.size() > 1 && line.output && line.output->find("%s") == std::string::npos)
    return fail("with several plot files, --output needs %s for each plot's name (e.g. --output=%s.png)");
  // Plots whose pictures would take the same name: the later would overwrite the earlier.
  if (line.output || !(line.window || line.term)) {
    std::map<std::string, std::string> plot_of_picture;
    for (const std::string& file : line.files) {
      const std::string picture =
          line.output ? output_path_for(*line.output, file) : default_page_path(file, line.format);
      const auto [earlier, first] = plot_of_picture.emplace(picture, file);
      if (!first)
        return fail(earlier->second + " and " + file + " would both be written to " + picture +
                    "; preview them in separate calls");
    }
  }
  if (std::string error = picture_option_conflicts(line); !error.empty()) return fail(error);
  return result;
}

}  // namespace penscope
