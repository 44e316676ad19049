// penscope's own options: the command line, the picture options, page ranges and thumbnails.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"
#include "platform/terminal.h"
#include "platform/window.h"

namespace penscope {

// ---- The command line ----

// penscope's own usage errors; the plotter's option errors keep their status 1.
inline constexpr int kUsageErrorStatus = 2;
inline constexpr int kDefaultMaxPages = 10000;

// penscope's own long options, every one the command line knows: any other "--name" is a
// usage error, and the nearest of these is suggested for it. A new option is added here
// as well as to the parser, the help text and the bash completion.
inline constexpr std::string_view kLongOptions[] = {
    "--output", "--adapter", "--max-pages", "--fit",  "--size", "--light",     "--window", "--term",
    "--hpgl2",  "--no-pause", "--pages",    "--jobs", "--help", "--thumbnail", "--version", "--format",
};
// The long option a mistyped name most likely meant ("--fti": "--fit"), or empty when none
// is near enough to suggest.
std::string_view nearest_long_option(std::string_view name);

// ---- The picture options: --fit, --size=WxH, --light (picture_options.cpp) ----

// How the picture is made beyond what the plotter would show. All off by default.
struct PictureOptions {
  bool fit = false;    // each page fitted to the screen, whatever the paper
  bool light = false;  // white background, dark pens
  int width = 0;       // --size: a virtual display of width x height pixels; 0: none
  int height = 0;
};

// ---- Page ranges: --pages=RANGE (page_range.cpp) ----

// The pages of each plot to show, numbered from 1 as the page files number them: "1",
// "2-4", "3-" (to the last), "1,3,5-7". The default range holds every page.
class PageRange {
 public:
  // The range, or nullopt when `text` is not one.
  static std::optional<PageRange> parse(std::string_view text);

  bool every_page() const { return spans_.empty(); }
  bool contains(int page) const;
  // The largest page number the range names (where an open range starts); 0 for every page.
  int last_named() const;
  const std::string& text() const { return text_; }

 private:
  struct Span {
    int first, last;  // last: INT_MAX to the plot's last page
  };
  std::vector<Span> spans_;
  std::string text_;
};

// ---- Thumbnails: --thumbnail=S (thumbnail.cpp) ----

// A thumbnail's longer side may be from 16 to the largest virtual display's side; its
// shorter side, kept in the drawing's proportion, is never below 16 pixels.
inline constexpr int kThumbnailMinSide = 16;

// A width and a height in one unit.
struct Sides {
  double width = 0, height = 0;
};

// The picture, `side` pixels along its longer side, that shows `drawing` in its own proportions.
Extent thumbnail_size(const Sides& drawing, int side);

// Reads --size's value ("4000x3000") into picture; returns the usage error, or empty.
std::string parse_display_size(const std::string& value, PictureOptions& picture);

struct CommandLine;
// --size against --adapter and the plotter's display options (-c -e -v) on the command
// line; returns the usage error, or empty.
std::string picture_option_conflicts(const CommandLine& line);

// What pages are written as: PNG pictures of the screen, or the drawing itself at the paper's
// size as SVG (a file a page) or PDF (a page each in one file).
enum class PageFormat { png, svg, pdf };
// The format --output's extension names (.svg, .pdf, any case); PNG for any other.
PageFormat page_format_of(const std::string& path);
std::optional<PageFormat> page_format_from_name(std::string_view name);  // "png", "svg", "pdf"
const char* page_extension(PageFormat format);  // ".png", ...

struct CommandLine {
  enum class Action { preview, help, version };
  Action action = Action::preview;
  // The program path, then the plotter's options as given: what the plotter's own
  // option parsing sees. Our long options and the file names are taken out.
  std::vector<std::string> plotter_args;
  std::vector<std::string> files;  // empty: standard input
  std::optional<std::string> output;
  AdapterKind adapter = AdapterKind::vga;
  bool adapter_chosen = false;  // --adapter was given
  bool no_pause = false;
  bool window = false;
  std::optional<TerminalMode> term;  // --term, --term=MODE
  int max_pages = kDefaultMaxPages;
  PictureOptions picture;
  bool hpgl2 = false;  // draw the HP-GL/2 instructions
  PageRange pages;     // --pages
  int thumbnail_side = 0;  // --thumbnail=S; 0: none
  int jobs = 1;            // --jobs=N: plots previewed at once (0 given: one per core)
  PageFormat format = PageFormat::png;  // --format, else --output's extension
};

// The command line, or the message of a usage error (without the leading "penscope: ").
struct ParsedCommandLine {
  CommandLine line;
  std::string error;
};

// args[0] is the program path.
ParsedCommandLine parse_command_line(const std::vector<std::string>& args);

// The --help text.
void print_help(std::FILE* out, const std::string& program);

}  // namespace penscope
