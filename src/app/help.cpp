// The --help text. Paper sizes, forced modes and what each adapter can show are read from
// the tables the program runs on, so the text cannot drift from them.
#include "app/options.h"
#include "interp/interp.h"
#include "labels/labels.h"
#include "video/video.h"

namespace penscope {
namespace {

// Prints the --help text: the usage lines, the plotter's options, penscope's own options, a
// wrapped list of adapters, and the sections that become the manual page. print_help drives the
// whole output in a fixed order. Its helpers each print one line, and they take their numbers from
// the tables the program runs on: paper sizes come from paper_table and forced modes from
// forced_mode_rows. Each adapter is checked by running real detection on a freshly built emulated
// machine. The limits in the option text come from the same constants the option parser uses.
struct PaperOption {
  const char* name;
  // Index into paper_table: here A to E take rows 5 to 9, and A4 to A0 take rows 0 to 4.
  int row;
  bool metric;  // shown in millimetres, else inches
};
// The order of this table is the order of the help lines, so the inch sizes print before the
// metric ones, whatever order paper_table keeps.
constexpr PaperOption kPaperOptions[] = {
    {"A", 5, false}, {"B", 6, false}, {"C", 7, false}, {"D", 8, false}, {"E", 9, false},
    {"A4", 0, true}, {"A3", 1, true}, {"A2", 2, true}, {"A1", 3, true}, {"A0", 4, true},
};

// Converts the table's mils to the unit shown. Millimetres are mils times 0.0254, rounded by %.0f,
// so 10000 mils prints as 254 mm. Inches are mils divided by 1000 and printed with %g, so 8500
// mils prints as 8.5 rather than 8.500000.
void print_paper(std::FILE* out, const PaperOption& p) {
  const PaperSize& row = paper_table[p.row];
  // Only row 5, option -A, carries the default note; moving the default means changing this row
  // number as well.
  const char* note = p.row == 5 ? ", the default" : "";
  if (p.metric)
    std::fprintf(out, "  -%-4s paper %s, %.0f x %.0f mm%s\n", p.name, p.name, row.paper_mils_x * 0.0254,
                 row.paper_mils_y * 0.0254, note);
  else
    std::fprintf(out, "  -%-4s paper %s, %g x %g in%s\n", p.name, p.name, row.paper_mils_x / 1000,
                 row.paper_mils_y / 1000, note);
}

// The mode stores its largest coordinates and its highest colour number, so each gets 1 added to
// become a count: an x_max of 639 prints as 640. `number` indexes forced_mode_rows directly with
// no bounds check, so it must be a row that exists.
void print_forced_mode(std::FILE* out, const char* name, int number) {
  const VideoMode& m = *forced_mode_rows[static_cast<size_t>(number)];
  std::fprintf(out, "  -%-4s force the %d x %d mode with %d colours (no detection)\n", name, m.x_max + 1,
               m.y_max + 1, m.colours + 1);
}

// What detection finds on the emulated machine: false when it opens no mode.
bool has_supported_mode(AdapterKind kind) {
  // Builds a throwaway platform and kernel for each adapter, so each call repeats a full
  // detection. Nothing from the main run is touched.
  PcPlatform pc(kind);
  Kernel kernel(standard_font());
  // A display_select result below 1 means detection opened no mode; the adapter is then marked in
  // the list.
  return display_select(kernel, pc) >= 1;
}

}  // namespace

// The output order is fixed: usage, the description, plotter options, penscope's options,
// adapters, then the headed sections.
void print_help(std::FILE* out, const std::string& program) {
  std::fprintf(out, "usage: %s  [-%s]  <file>\n", program.c_str(), option_names_text);
  std::fprintf(out,
               "       %s [-options] [--output=PATH] [--adapter=NAME] [--max-pages=N] [--pages=RANGE] [--fit]\n"
               "                [--size=WxH | --thumbnail=S] [--light] [--window | --term[=MODE]] [--hpgl2]\n"
               "                [--no-pause] [--jobs=N] [--format=png|svg|pdf] [--] [file ...]\n\n",
               program.c_str());
  // fputs is used here because the text has no conversions.
  std::fputs(
      "Previews HP-GL plot files as PNG pictures of a PC screen, a plot from standard input\n"
      "when no file is named. Each plot goes to its own PNG, named after it; or, drawn at the\n"
      "paper's true size, to SVG or PDF pages.\n\n"
      "The plotter's options, before the file names, run together or apart (-vA4db or -v -A4 -db);\n"
      "without any, they come from the HPGL environment variable (written as vA4db):\n",
      out);
  for (const PaperOption& p : kPaperOptions) print_paper(out, p);
  std::fputs(
      "  -dp   plotter with its origin in the middle of the paper\n"
      "  -70   plotter type 70: label sizes relative to P1 and P2 (as SR) after IN and DF\n"
      "  -75   plotter type 75: the same\n",
      out);
  // The numbers 1, 2 and 3 select the rows of forced_mode_rows behind -c, -e and -v.
  print_forced_mode(out, "c", 1);
  print_forced_mode(out, "e", 2);
  print_forced_mode(out, "v", 3);
  std::fputs("  -db   print diagnostics about instructions skipped or malformed\n\n", out);

  // This goes through fputs, not printf, so %d, %s and %% reach the reader exactly as written.
  // Putting this text into an fprintf call would turn them into conversions.
  std::fputs(
      "penscope's own options, anywhere before --:\n"
      "  --output=PATH, --output PATH\n"
      "               write the PNG to PATH; - is standard output (one page). A plot of several\n"
      "               pages writes NAME-1.png, NAME-2.png, ... (PATH is NAME.png); %d in PATH\n"
      "               numbers every page; %s stands for the plot's name (needed with several\n"
      "               files); %% is a %. An existing PATH that is not a regular file (/dev/null, a pipe)\n"
      "               takes every page. PATH ending in .svg writes SVG pages, named as PNG pages;\n"
      "               in .pdf, one PDF of every page (no %d)\n"
      "  --format=png|svg|pdf, --format FORMAT\n"
      "               the pages' format when PATH's extension does not say it (--output=-, or no\n"
      "               --output). SVG and PDF pages draw the plot in millimetres at the paper's\n"
      "               size (with --fit, the drawing's), in the screen's pen colours on colour 0;\n"
      "               a PDF is for paper and always has --light's colours\n"
      "  --adapter=NAME, --adapter NAME\n"
      "               the emulated display adapter that detection finds (default vga)\n",
      out);
  // The default page limit is filled in from kDefaultMaxPages, so the text follows that constant.
  std::fprintf(out,
               "  --max-pages=N, --max-pages N\n"
               "               at most N pages a plot; one more ends it with an error (default %d)\n"
               "  --pages=RANGE, --pages RANGE\n"
               "               write and show only these pages of each plot: 2, 2-4, 3- (to the last),\n"
               "               1,3,5-7; the whole plot is still read. Pages keep their numbers in names\n",
               kDefaultMaxPages);
  // Because this is fprintf, "2 %%" prints as "2 %". The four numbers fill the placeholders in
  // order. kVirtualDisplayMaxSide appears twice: once as the --size maximum and once as the
  // --thumbnail maximum.
  std::fprintf(out,
               "  --fit        each page fitted to the picture: all it draws, whatever the paper, with a\n"
               "               margin of 2 %% (only an input window the plot sets still clips)\n"
               "  --size=WxH, --size WxH\n"
               "               a picture of W x H square pixels (%d to %d each) in the VGA's colours in\n"
               "               place of the adapter's screen, the paper fitted in with true shapes and\n"
               "               centred; not with --adapter, -c, -e or -v\n"
               "  --thumbnail=S, --thumbnail S\n"
               "               a thumbnail of S pixels along its longer side (%d to %d), the drawing's\n"
               "               own shape: the first page (of --pages) that draws, fitted as by --fit;\n"
               "               the rest of the plot is not read. Nothing drawn: no file, status 1\n"
               "  --light      white background and dark pens, for paper and light screens\n",
               kVirtualDisplayMinSide, kVirtualDisplayMaxSide, kThumbnailMinSide, kVirtualDisplayMaxSide);
  std::fputs(
      "  --window     show the screen in a window as the plot is drawn; at the end Page Up/Down\n"
      "               step through the pages, the wheel, + - zoom in and out (drawn anew, sharp),\n"
      "               a drag or the arrow keys pan, 0 or Home shows the whole page, Escape or q\n"
      "               quits. PNG files only with --output\n"
      "  --term, --term=MODE\n"
      "               draw each page in this terminal once it is complete, as large as it allows:\n"
      "               as an image where the terminal shows images, else in symbols of its 16\n"
      "               colours; MODE forces symbols, sixel or kitty (then standard output need not\n"
      "               be a terminal). A key ends a pause. PNG files only with --output\n"
      "  --hpgl2      draw the HP-GL/2 instructions the plotter skips: polygons (PM FP EP), pen\n"
      "               widths and line attributes (PW WU LA), user line types (UL), rotation\n"
      "               (RO), pen colours (NP PC CR), raster fills (RF), curves (BZ BR), filled\n"
      "               wedges (WG), comments (CO); and jobs with PJL and PCL around HP-GL/2\n"
      "  --no-pause   skip the pauses of BP, PG and NR (only a window or a terminal pauses; PNG\n"
      "               files never wait)\n"
      "  --jobs=N, --jobs N\n"
      "               preview N plot files at once into PNG files (default 1; 0: one a core);\n"
      "               each plot's messages stay together, in the order of the files\n"
      "  --help       show this text\n"
      "  --version    show the version\n"
      "  --           end of options: what follows is file names, even if they begin with -\n\n"
      "Adapters (--adapter):",
      out);
  // One line of names, wrapped; those on which detection opens no mode are marked.
  int column = 21;  // after "Adapters (--adapter):"
  // Counts every enumerator from 0 through AdapterKind::none, so none itself is listed too. This
  // relies on the enumerators being numbered without gaps up to none.
  const int kinds = static_cast<int>(AdapterKind::none) + 1;
  for (int k = 0; k < kinds; ++k) {
    const AdapterKind kind = static_cast<AdapterKind>(k);
    // Each name but the last gets a trailing comma, and the marker goes before that comma.
    const std::string name = std::string(adapter_kind_name(kind)) +
                             (has_supported_mode(kind) ? "" : " (no supported mode)") + (k + 1 < kinds ? "," : "");
    // A name wraps when its leading space and its text would carry the line past column 92. For
    // example, at column 85 a name of 9 characters reaches 95 and starts a new line. That new line
    // begins with one space, so the column restarts at 1.
    if (column + 1 + name.size() > 92) {
      std::fputs("\n ", out);
      column = 1;
    }
    std::fprintf(out, " %s", name.c_str());
    // The column advances by exactly what the fprintf above printed: one space plus the name.
    column += 1 + static_cast<int>(name.size());
  }
  // The headed parts below become the sections of the manual page (help2man), which is
  // made from this text.
  std::fputs(
      "\n\nExit status: 0 done; 1 a plotter option error, or a plot that could not be read, shown\n"
      "or written; 2 a usage error in penscope's own options.\n\n"
      "Files:\n"
      "  Each plot's PNG is NAME.png in the current directory (NAME-1.png, NAME-2.png, ... for a\n"
      "  plot of several pages; plot.png from standard input), or where --output says. An existing\n"
      "  file is written over only when it is empty or already a PNG picture (an SVG, a PDF for\n"
      "  those), never when it is a plot being read; anything else is refused (the first page's\n"
      "  before any plot is read). SVG and PDF files are written under a temporary name beside\n"
      "  their own (.penscope-*.part) and renamed once whole.\n\n"
      "Environment:\n"
      "  HPGL    the plotter's options, written together without a dash (vA4db), for a command\n"
      "          line that gives none\n"
      "  TMPDIR  where --fit keeps a copy of a plot from standard input, and --jobs each plot's\n"
      "          messages (their names removed at once)\n\n"
      "Examples:\n"
      "  $ penscope drawing.plt\n"
      "  $ penscope -A3 --fit --size=4000x3000 --output=big.png drawing.plt\n"
      "  $ penscope --output=png/%s-%d.png *.hpgl\n"
      "  $ penscope --output=drawing.svg drawing.plt\n"
      "  $ penscope --hpgl2 --output=%s.pdf *.plt\n"
      "  $ penscope --term drawing.plt\n",
      out);
}

}  // namespace penscope
