// The command line split into penscope's own options, the plotter's options and file names.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/options.h"

namespace penscope {
namespace {

using Args = std::vector<std::string>;

// parse_command_line expects the program path first, as argv has it. Prepending it here lets the
// tables hold only the arguments, and plotter_args[0] is checked against this path.
ParsedCommandLine parse(Args args) {
  args.insert(args.begin(), "/usr/bin/penscope");
  return parse_command_line(args);
}

// Options may come before or after files. "--output X" takes the next argument even when it starts
// with "-", and "--output=..." takes everything after the equals sign. "--" makes every later
// argument a file name. Single-dash words such as "-outputs" and a lone "-" go to the plotter
// unchecked.
TEST(CommandLine, SplitsOwnOptionsPlotterOptionsAndFiles) {
  const struct Case {
    Args args;
    // Expected plotter arguments exclude the program path, which is compared separately.
    Args plotter;  // after the program path
    Args files;
    const char* output;  // null: none
  } cases[] = {
      {{}, {}, {}, nullptr},
      {{"-vA4", "-db", "a.plt"}, {"-vA4", "-db"}, {"a.plt"}, nullptr},
      {{"a.plt", "b.plt", "c.plt"}, {}, {"a.plt", "b.plt", "c.plt"}, nullptr},
      {{"--output", "x.png", "a.plt"}, {}, {"a.plt"}, "x.png"},
      {{"a.plt", "--output=x.png"}, {}, {"a.plt"}, "x.png"},
      {{"--output", "-", "-e"}, {"-e"}, {}, "-"},
      {{"--output=-A4"}, {}, {}, "-A4"},
      {{"-v", "--", "-odd.plt", "--output=y", "--help"}, {"-v"}, {"-odd.plt", "--output=y", "--help"}, nullptr},
      {{"-outputs", "f"}, {"-outputs"}, {"f"}, nullptr},  // the plotter's to refuse
      {{"-", "f"}, {"-"}, {"f"}, nullptr},
      {{"a", "b", "--output=out/%s-%d.png"}, {}, {"a", "b"}, "out/%s-%d.png"},
  };
  for (const Case& c : cases) {
    const std::string shown = ::testing::PrintToString(c.args);
    const ParsedCommandLine r = parse(c.args);
    ASSERT_EQ(r.error, "") << shown;
    // The copy skips element 0, the program path, so it can be compared with the case's list.
    Args plotter(r.line.plotter_args.begin() + 1, r.line.plotter_args.end());
    EXPECT_EQ(r.line.plotter_args[0], "/usr/bin/penscope");
    EXPECT_EQ(plotter, c.plotter) << shown;
    EXPECT_EQ(r.line.files, c.files) << shown;
    // A missing output and a null expectation both map to "(none)", so absence compares as a plain
    // string.
    EXPECT_EQ(r.line.output.value_or("(none)"), c.output ? c.output : "(none)") << shown;
    // None of these cases asks for help or version, so every one stays a preview.
    EXPECT_EQ(r.line.action, CommandLine::Action::preview) << shown;
  }
}

// Both the "=" and the separate-argument forms are covered. The largest 32-bit int is accepted as
// a page count, and the defaults checked below are vga, 10000 pages, pausing, and no --hpgl2.
TEST(CommandLine, AdapterPagesAndPause) {
  ParsedCommandLine r = parse({"--adapter", "cga", "--max-pages=3", "--no-pause", "f"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.line.adapter, AdapterKind::cga);
  EXPECT_EQ(r.line.max_pages, 3);
  EXPECT_TRUE(r.line.no_pause);

  r = parse({"--adapter=hercules-plus", "--max-pages", "2147483647"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.line.adapter, AdapterKind::hercules_plus);
  EXPECT_EQ(r.line.max_pages, 2147483647);

  r = parse({"f"});
  EXPECT_EQ(r.line.adapter, AdapterKind::vga);
  EXPECT_EQ(r.line.max_pages, 10000);
  EXPECT_FALSE(r.line.no_pause);
  EXPECT_FALSE(r.line.hpgl2);

  // A penscope option such as --hpgl2 may follow a file name. The plotter's -v before the file
  // still lands at the end of plotter_args.
  r = parse({"-v", "f", "--hpgl2"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.line.hpgl2);
  EXPECT_EQ(r.line.plotter_args.back(), "-v");
  EXPECT_EQ(r.line.files, (std::vector<std::string>{"f"}));
}

// A bare --term never consumes the next argument. That is why "--term sixel" detects the terminal
// and treats "sixel" as a plot file.
TEST(CommandLine, TermTakesAModeOnlyAfterAnEqualsSign) {
  const struct Case {
    Args args;
    std::optional<TerminalMode> term;
    Args files;
  } cases[] = {
      {{"f"}, std::nullopt, {"f"}},
      {{"--term", "f"}, TerminalMode::detect, {"f"}},
      {{"--term", "sixel"}, TerminalMode::detect, {"sixel"}},  // a plot named sixel
      {{"--term=symbols", "f"}, TerminalMode::symbols, {"f"}},
      {{"f", "--term=sixel"}, TerminalMode::sixel, {"f"}},
      {{"--term=kitty", "--output=%s.png", "a", "b"}, TerminalMode::kitty, {"a", "b"}},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine r = parse(c.args);
    ASSERT_EQ(r.error, "") << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.line.term, c.term) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.line.files, c.files) << ::testing::PrintToString(c.args);
  }
}

// --jobs accepts 0, and a thumbnail turns on fitting. Without these options every page is shown,
// there is no thumbnail, no fitting, and one job.
TEST(CommandLine, PagesThumbnailAndJobs) {
  ParsedCommandLine r = parse({"--pages", "2-4", "--thumbnail", "128", "--jobs", "0", "f"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.line.pages.text(), "2-4");
  EXPECT_EQ(r.line.thumbnail_side, 128);
  EXPECT_TRUE(r.line.picture.fit);  // a thumbnail is a fitted page
  EXPECT_EQ(r.line.jobs, 0);
  EXPECT_EQ(r.line.files, (Args{"f"}));

  r = parse({"f"});
  EXPECT_TRUE(r.line.pages.every_page());
  EXPECT_EQ(r.line.thumbnail_side, 0);
  EXPECT_FALSE(r.line.picture.fit);
  EXPECT_EQ(r.line.jobs, 1);
  // One job at a time goes with a window.
  EXPECT_EQ(parse({"--jobs=1", "--window", "f"}).error, "");
}

// --format chooses, else --output's extension (any case), else PNG.
TEST(CommandLine, ThePageFormatComesFromFormatOrTheOutputsExtension) {
  // The extension is matched in any case, and only the last one counts, so "x.pdf.png" is PNG. A
  // name with no known extension, or "-", leaves PNG unless --format names another format.
  const struct Case {
    Args args;
    PageFormat format;
  } cases[] = {
      {{"f"}, PageFormat::png},
      {{"--output=x.svg", "f"}, PageFormat::svg},
      {{"--output=out/%s-%d.SVG", "f"}, PageFormat::svg},
      {{"--output", "x.pdf", "f"}, PageFormat::pdf},
      {{"--output=x.pdf.png", "f"}, PageFormat::png},
      {{"--output=x", "f"}, PageFormat::png},
      {{"--format=pdf", "--output=-", "f"}, PageFormat::pdf},
      {{"--format", "svg", "f"}, PageFormat::svg},
      {{"--format=svg", "--output=plot", "f"}, PageFormat::svg},
      {{"--format=png", "--output=x.png", "f"}, PageFormat::png},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine r = parse(c.args);
    EXPECT_EQ(r.error, "") << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.line.format, c.format) << ::testing::PrintToString(c.args);
  }
}

// Help or version wins even after a file name or an option passed to the plotter.
TEST(CommandLine, HelpAndVersionWinWhereverTheyStand) {
  EXPECT_EQ(parse({"-v", "f", "--help"}).line.action, CommandLine::Action::help);
  EXPECT_EQ(parse({"--version", "-x"}).line.action, CommandLine::Action::version);
  // An error met first still counts.
  EXPECT_NE(parse({"--adapter=tandy", "--help"}).error, "");
}

// Each case's text need only be a part of the message, usually its beginning. "(none)" stands for
// an empty error: examples are "--" before "--frob", and "%%d" as an escaped percent sign in a PDF
// name. Near misses, including a wrong case such as --HPGL2, get a "did you mean". Names too far
// from any option, such as --x, point to --help. Plots with the same base name in different
// folders are refused once they would map to one output file.
TEST(CommandLine, UsageErrorsNameWhatIsWrong) {
  const struct Case {
    Args args;
    std::string says;
  } cases[] = {
      {{"a.plt", "-A4", "-v"}, "options after a file name: -A4 -v;"},
      {{"a.plt", "--frob"}, "unknown option --frob; penscope --help lists the options"},
      {{"--fti", "f"}, "unknown option --fti; did you mean --fit?"},
      {{"f", "--outptu=x.png"}, "unknown option --outptu; did you mean --output?"},
      {{"--outputx", "f"}, "unknown option --outputx; did you mean --output?"},
      {{"--out=x.png"}, "unknown option --out; did you mean --output?"},
      {{"--terminal"}, "unknown option --terminal; did you mean --term?"},
      {{"--HPGL2"}, "unknown option --HPGL2; did you mean --hpgl2?"},
      {{"--nopause"}, "unknown option --nopause; did you mean --no-pause?"},
      {{"--x"}, "unknown option --x; penscope --help lists the options"},
      {{"--fit=yes"}, "--fit takes no value"},
      {{"--", "--frob"}, "(none)"},  // a file name
      {{"", "-A4"}, "options after a file name: -A4;"},  // an empty argument is a file name
      {{"--output"}, "--output needs a file name"},
      {{"--output="}, "--output needs a file name"},
      {{"f", "--output"}, "--output needs a file name"},
      {{"--adapter=tandy"}, "unknown adapter 'tandy'; known adapters: vga,"},
      {{"--adapter"}, "--adapter needs a name: vga,"},
      {{"--max-pages=0"}, "--max-pages needs a whole number"},
      {{"--max-pages=-1"}, "--max-pages needs a whole number"},
      {{"--max-pages=1x"}, "--max-pages needs a whole number"},
      {{"--max-pages=99999999999"}, "--max-pages needs a whole number"},
      {{"--max-pages"}, "--max-pages needs a whole number"},
      {{"a", "b", "--output=x.png"}, "with several plot files, --output needs %s"},
      {{"a", "b", "--output=-"}, "with several plot files, --output needs %s"},
      {{"a", "b", "--output=%d.png"}, "with several plot files, --output needs %s"},
      {{"a/x.hpgl", "b/x.plt"}, "a/x.hpgl and b/x.plt would both be written to x.png; preview them"},
      {{"--output=png/%s-%d.png", "x.hpgl", "y", "b/x.hpgl"}, "x.hpgl and b/x.hpgl would both be written to png/x-%d.png"},
      {{"--window", "--output=%s.png", "a/x", "x"}, "a/x and x would both be written to x.png"},
      {{"--term=iterm2", "f"}, "unknown terminal mode 'iterm2'; --term=MODE takes symbols, sixel, kitty"},
      {{"--term=", "f"}, "unknown terminal mode ''"},
      {{"--term", "--window", "f"}, "--term and --window show the screen in two places"},
      {{"--term=sixel", "--output=-", "f"}, "--term draws on standard output; --output=- cannot"},
      {{"--pages"}, "--pages needs the pages to show"},
      {{"--pages=0", "f"}, "--pages=0: expected page numbers from 1"},
      {{"--pages=3-1", "f"}, "--pages=3-1: expected page numbers from 1"},
      {{"--thumbnail=15", "f"}, "--thumbnail needs the picture's longer side in pixels, 16 to 16384"},
      {{"--thumbnail=16385", "f"}, "--thumbnail needs"},
      {{"--thumbnail", "f"}, "--thumbnail needs"},  // f is no size
      {{"--thumbnail=256", "--size=640x480", "f"}, "--thumbnail and --size both set the picture's size"},
      {{"--thumbnail=256", "--adapter=ega", "f"},
       "--thumbnail=256 is a display of its own: it cannot be combined with --adapter=ega"},
      {{"-v", "--thumbnail=256", "f"},
       "--thumbnail=256 is a display of its own: it cannot be combined with the display option in -v"},
      {{"--thumbnail=256", "--window", "f"}, "--thumbnail writes a PNG file; it is not shown with --window"},
      {{"--thumbnail=256", "--term=sixel", "f"}, "--thumbnail writes a PNG file; it is not shown with --term"},
      {{"--jobs=-1", "f"}, "--jobs needs the number of plots to preview at once, 0 for one a core"},
      {{"--jobs=two", "f"}, "--jobs needs"},
      {{"--jobs"}, "--jobs needs"},
      {{"--jobs=2", "--window", "f"},
       "--jobs writes the PNG files of several plots at once; --window shows one plot"},
      {{"--jobs=0", "--term=kitty", "f"}, "--jobs writes the PNG files of several plots at once; --term shows"},
      {{"--format=jpeg", "f"}, "--format needs png, svg or pdf"},
      {{"--format", "f"}, "--format needs png, svg or pdf"},  // f is no format
      {{"--format=svg", "--output=x.pdf", "f"}, "--format and --output=x.pdf name two formats; give one"},
      {{"--format=pdf", "--output=x.PNG", "f"}, "--format and --output=x.PNG name two formats"},
      {{"--output=x.svg", "--thumbnail=64", "f"}, "--thumbnail writes a PNG picture; not with SVG or PDF pages"},
      {{"--output=p-%d.pdf", "f"}, "a PDF holds every page of a plot in one file; --output needs no %d"},
      {{"--output=p-%%d.pdf", "f"}, "(none)"},
      {{"--format=svg", "a/x.hpgl", "b/x.plt"}, "a/x.hpgl and b/x.plt would both be written to x.svg"},
  };
  // An empty error is mapped to "(none)" so that success cases can be matched by the same
  // substring test. The printed arguments and the actual error identify a failing case.
  for (const Case& c : cases) {
    const ParsedCommandLine r = parse(c.args);
    EXPECT_NE((r.error.empty() ? "(none)" : r.error).find(c.says), std::string::npos)
        << ::testing::PrintToString(c.args) << ": " << r.error;
  }
}

}  // namespace
}  // namespace penscope
