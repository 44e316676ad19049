// The program as a user runs it: arguments, environment, messages, exit status, files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cli/program.h"
#include "support/test_support.h"

namespace penscope {
namespace {

// The exact text the plotter prints after an unknown option, double spaces included. --help must
// begin with it, so a change here must match both the help text and every option error.
const std::string kUsageLine = "usage: penscope  [-c e v A B C D A4 A3 A2 A1 A0 db dp 70 75]  <file>\n";

using testing::exists;
using testing::read_file;


// A rectangle from (1000,1000) to (9000,7000), which lies wholly inside the A paper's drawing
// area, so it draws without any off-paper hint. Its closing PU lets other plots append further
// pages after it.
const std::string kSquare = "IN;SP1;PU1000,1000;PD9000,1000,9000,7000,1000,7000,1000,1000;PU;";

TEST_F(Cli, VersionAndHelp) {
  // --version prints only the name and version on standard output and ends with status 0.
  Result version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "penscope 0.1.0\n");

  // --help still wins when a plot and a plotter option come before it: nothing is drawn and status
  // is 0.
  Result help = run({"-v", "plot.hpgl", "--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with a start of 0 can only match at position 0, so this checks that the help text starts
  // with the usage line.
  EXPECT_EQ(help.out.rfind(kUsageLine, 0), 0u) << help.out;
  // Every plotter option on a line of its own, and every long option.
  for (const char* option : {"-A ", "-B ", "-C ", "-D ", "-E ", "-A4 ", "-A3 ", "-A2 ", "-A1 ", "-A0 ", "-dp ",
                             "-70 ", "-75 ", "-c ", "-e ", "-v ", "-db "})
    EXPECT_NE(help.out.find(std::string("\n  ") + option), std::string::npos) << option;
  // Each long option that takes a value must be listed in both its = form and its spaced form. "\n
  // --  " is the line for the bare -- that ends the options.
  for (const char* option : {"--output=PATH", "--output PATH", "--adapter=NAME", "--adapter NAME", "--max-pages=N",
                             "--no-pause", "--help", "--version", "\n  --  "})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  // Spot checks of two full help lines: one paper size and one forced video mode.
  EXPECT_NE(help.out.find("-A4   paper A4, 297 x 210 mm"), std::string::npos);
  EXPECT_NE(help.out.find("-v    force the 640 x 480 mode with 16 colours"), std::string::npos);
  // Adapters on which detection finds no mode are marked; the others are not.
  EXPECT_NE(help.out.find(" vga,"), std::string::npos);
  // Adapters on which detection finds no mode carry the mark, and "none" is the last entry, so it
  // ends the line.
  EXPECT_NE(help.out.find(" hercules (no supported mode),"), std::string::npos);
  EXPECT_NE(help.out.find(" none (no supported mode)\n"), std::string::npos);
  // vga and ega can be detected, so they must never carry the mark.
  EXPECT_EQ(help.out.find("vga (no"), std::string::npos);
  EXPECT_EQ(help.out.find("ega (no"), std::string::npos);
  EXPECT_EQ(help.err, "");
}

// Errors found by the plotter's own option parser go to standard output with status 1, and
// penscope adds nothing on standard error.
TEST_F(Cli, OptionErrorsEndWithStatusOne) {
  const std::string file = plot("p.hpgl", kSquare);
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"-x", file}, "\npenscope: unknown option:  x\n" + kUsageLine},
      {{"-A4", "-A3", file}, "penscope:  more than one paper size options selected\n"},
      {{"-dp", "-75", file}, "penscope:  more than one plotter type selected\n"},
  };
  // c.args[0] tags each failure with its first argument, which differs in every case.
  for (const Case& c : cases) {
    Result r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_EQ(r.err, "") << c.args[0];
    // The plot is valid, so an existing p.png would show that drawing went ahead despite the bad
    // options.
    EXPECT_FALSE(exists(path("p.png"))) << c.args[0];
  }

  // One of penscope's own options with one dash: the plotter's lines, and penscope's hint.
  Result one_dash = run({"-v", "-fit", "-outptu=x.png", file});
  EXPECT_EQ(one_dash.status, 1);
  EXPECT_EQ(one_dash.out, "\npenscope: unknown option:  fit\n" + kUsageLine);
  EXPECT_EQ(one_dash.err,
            "penscope: -fit: did you mean --fit? (penscope's own options take two dashes)\n"
            "penscope: -outptu=x.png: did you mean --output? (penscope's own options take two dashes)\n");
}

// -vA combines two plotter letters in one argument. A run that draws inside the paper prints
// nothing on either stream and names its PNG after the plot, with .png in place of the extension.
TEST_F(Cli, ASilentRunWritesThePngNamedAfterThePlot) {
  const std::string file = plot("square.plt", kSquare);
  Result r = run({"-vA", file});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(exists(path("square.png")));
}

// Long options are accepted after the plot file as well as before it. The two-page plot makes the
// output numbered as out-1.png and out-2.png.
TEST_F(Cli, LongOptionsStandAnywhere) {
  const std::string file = plot("square.hpgl", kSquare + "PG;PA0,0;PD;PA500,500;");
  Result r = run({"--no-pause", "-e", file, "--output=pages/out.png", "--adapter=ega"});
  // The folder does not exist: the first page cannot be written.
  EXPECT_EQ(r.status, 1);
  // The write fails on page 1 because the folder is missing. The message is checked only as a
  // prefix, since the system's reason follows it.
  EXPECT_EQ(r.err.rfind("penscope: cannot write pages/out-1.png", 0), 0u) << r.err;
  EXPECT_EQ(r.out, "");

  mkdir(path("pages").c_str(), 0755);
  r = run({file, "--output=pages/out.png", "--no-pause"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(exists(path("pages/out-1.png")));
  EXPECT_TRUE(exists(path("pages/out-2.png")));
  // With several pages the unnumbered name itself is never written.
  EXPECT_FALSE(exists(path("pages/out.png")));
}

// PM, FP, PW, RO, NP and EP are HP-GL/2 instructions. Without --hpgl2 the plotter prints its own
// line for some of them, and penscope adds one hint that names each skipped instruction only once.
TEST_F(Cli, Hpgl2DrawsWhatIsOtherwiseSkippedWithOneHint) {
  const std::string polygon = "IN;SP1;PU1000,1000;PM0;PD3000,1000,3000,3000;PM2;FP;PW1;RO90;NP;EP;";
  const std::string file = plot("polygon.plt", polygon);
  // Without --hpgl2: the plotter's own picture and output, and one line naming --hpgl2.
  Result r = run({"-db", file, "--output=plain.png"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "PM instruction not implimented\nPM instruction not implimented\nFP instruction not implimented\n"
                   "PW instruction not implimented\nRO instruction not implimented\n");
  EXPECT_EQ(r.err, "penscope: " + file + ": HP-GL/2 instructions skipped (PM, FP, EP, PW, RO, NP); --hpgl2 draws them\n");
  // With it: no hint, and a picture with the filled triangle in it.
  r = run({"--hpgl2", file, "--output=drawn.png"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  // The two pictures must differ, which shows that --hpgl2 actually drew the polygon rather than
  // only silencing the hint.
  EXPECT_NE(read_file(path("plain.png")), read_file(path("drawn.png")));
  // A plot without HP-GL/2 drawing gets no hint, and --hpgl2 changes nothing of it.
  const std::string square = plot("square.plt", kSquare);
  r = run({square, "--output=a.png"});
  EXPECT_EQ(r.err, "");
  r = run({square, "--hpgl2", "--output=b.png"});
  EXPECT_EQ(r.err, "");
  // For a plot with no HP-GL/2 drawing, the two runs must produce byte-identical files.
  EXPECT_EQ(read_file(path("a.png")), read_file(path("b.png")));
}

// Real jobs of drivers and CAD programs, from the corpus beside the checkout: with --hpgl2
// each is one drawn page.
TEST_F(Cli, Hpgl2JobsOfTheCorpusShowOnePageEach) {
  // The corpus sits beside the checkout and is optional. If it is missing, the test is skipped
  // rather than failed.
  const std::string corpus = std::string(PENSCOPE_SOURCE_DIR) + "/../shared/corpus/files/";
  if (!exists(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  for (const char* name : {"lectra-astm-textile.hpgl", "jemgreen-designjet-pjl.plt", "hp2xx-spectrum.plt",
                           "hp2xx-dt.plt", "hp2xx-bz.hp", "chiplotle-import-test.hpgl", "hp2xx-fwedges.plt"}) {
    const std::string out = std::string(name) + ".png";
    // --fit keeps off-paper hints from failing the run. The unnumbered output name exists only
    // when the job has exactly one page, which is what the next check relies on.
    Result r = run({"--hpgl2", "--fit", "--no-pause", "--output=" + out, corpus + name});
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    EXPECT_TRUE(exists(path(out))) << name << " is not one page";
  }
}

TEST_F(Cli, StandardInputGoesToPlotPng) {
  // The \x1A byte ends the plot, so the text after it must produce no messages. Input from
  // standard input is written to plot.png.
  Result r = run({"--no-pause"}, nullptr, kSquare + "\x1A" "garbage that is never read");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_TRUE(exists(path("plot.png")));
}

// The second argument to run is the HPGL variable's value. "edb" stands for -e and -db, and -db
// makes the invalid PZ be reported on standard error.
TEST_F(Cli, TheHpglVariableIsReadOnlyWithoutOptions) {
  const std::string file = plot("bad.hpgl", "PZ;");
  const std::string report = "PZ -- invalid HPGL command\n";
  // Only long options on the command line: the variable counts.
  Result with_env = run({"--no-pause", file}, "edb");
  EXPECT_EQ(with_env.status, 0);
  EXPECT_EQ(with_env.err, report);

  // Any single-dash option on the command line means the variable is ignored, so its -db
  // diagnostics disappear.
  Result dash = run({"-A", file}, "edb");
  EXPECT_EQ(dash.status, 0);
  EXPECT_EQ(dash.err, "");

  // A bad option in the variable: the plotter's own lines, and one naming the variable.
  Result bad_env = run({file}, "ex");
  // A bad letter in the variable gives the plotter's normal error on standard output. Penscope's
  // line on standard error then names the variable and its value so the user can find where the
  // option came from.
  EXPECT_EQ(bad_env.status, 1);
  EXPECT_EQ(bad_env.out, "\npenscope: unknown option:  x\n" + kUsageLine);
  EXPECT_EQ(bad_env.err, "penscope: the plotter's options above came from the HPGL environment variable (HPGL=ex)\n");
  Result two_papers = run({"--fit", file}, "AB");
  EXPECT_EQ(two_papers.status, 1);
  EXPECT_EQ(two_papers.out, "penscope:  more than one paper size options selected\n");
  EXPECT_NE(two_papers.err.find("(HPGL=AB)"), std::string::npos);
  // The same option on the command line is not the variable's.
  Result bad_arg = run({"-ex", file}, "v");
  EXPECT_EQ(bad_arg.status, 1);
  EXPECT_EQ(bad_arg.err, "");
}

// The plotter's own line, and penscope's beside it with the file and the system's reason.
TEST_F(Cli, AnUnopenablePlotEndsBeforeAnythingIsWritten) {
  // Mode 0 removes every permission. root_reads_anyway skips the permission case when the process
  // can still read the file, as root can.
  const std::string locked = plot("locked.hpgl", kSquare);
  chmod(locked.c_str(), 0);
  const bool root_reads_anyway = access(locked.c_str(), R_OK) == 0;
  const struct {
    std::string name, reason;
  } cases[] = {
      {"missing.hpgl", "No such file or directory"},
      {folder.path(), "Is a directory"},
      {locked, "Permission denied"},
  };
  for (const auto& c : cases) {
    if (c.name == locked && root_reads_anyway) continue;
    Result r = run({"-v", c.name, "--output=out.png"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Error opening source file\n");
    // The system's reason follows the name exactly, so each case fixes both the errno text and the
    // order of the message.
    EXPECT_EQ(r.err, "penscope: " + c.name + ": " + c.reason + "\n");
    EXPECT_FALSE(exists(path("out.png")));
  }
}

TEST_F(Cli, AdapterChoice) {
  const std::string file = plot("p.hpgl", kSquare);
  Result unknown = run({"--adapter=tandy", file});
  // An adapter name that is not recognised is penscope's own usage error, so it exits with status
  // 2 and lists the known names on standard error. Known adapters that cannot be drawn on exit
  // with status 1.
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("tandy"), std::string::npos);
  EXPECT_NE(unknown.err.find("vga"), std::string::npos);
  EXPECT_NE(unknown.err.find("hercules"), std::string::npos);
  EXPECT_EQ(unknown.out, "");

  Result none = run({"--adapter=none", file});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "Unable to detect supported graphix adapter\n");
  EXPECT_EQ(none.err, "penscope: --adapter=none: no display adapter to draw on; force a mode with -c, -e or -v\n");
  EXPECT_FALSE(exists(path("p.png")));

  // An adapter the plotter knows but has no mode for: said beside the plotter's message.
  Result hercules = run({"--adapter", "hercules", file});
  EXPECT_EQ(hercules.status, 1);
  EXPECT_EQ(hercules.out, "Unable to detect supported graphix adapter\n");
  EXPECT_EQ(hercules.err,
            "penscope: --adapter=hercules: the plotter recognises this adapter but cannot draw on it; choose another "
            "(--help lists them) or force a mode with -c, -e or -v\n");

  // A forced mode needs no detection.
  Result forced = run({"-c", "--adapter=none", file});
  // With -c the plotter forces a mode and skips detection, so even --adapter=none draws.
  EXPECT_EQ(forced.status, 0);
  EXPECT_TRUE(exists(path("p.png")));

  Result multiple = run({"-c", "-v", "--adapter=none", file});
  EXPECT_EQ(multiple.status, 1);
  // With two forced modes the plotter drops both, so detection runs again and fails under none.
  // Penscope's line still names --adapter=none.
  EXPECT_EQ(multiple.out,
            "penscope: ignoring multiple video adapter modes\nUnable to detect supported graphix adapter\n");
  EXPECT_NE(multiple.err.find("--adapter=none"), std::string::npos);
}

TEST_F(Cli, ThePlotFileIsNeverOverwritten) {
  const std::string file = plot("drawing.png", kSquare);
  // The input's own name ends in .png, so the default output would be the same file. The run is
  // refused with status 1 and the plot's bytes stay unchanged.
  Result r = run({file});  // the default name is the plot's own
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("drawing.png"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(file), kSquare);

  const std::string other = plot("other.hpgl", kSquare);
  // An explicit --output naming the plot is refused in the same way.
  r = run({other, "--output=" + other});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_file(other), kSquare);
}

TEST_F(Cli, BadLongOptionValues) {
  // An empty value after = and a trailing --output with nothing after it both produce the same
  // message and status 2.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--output=", "x.hpgl"}, {"x.hpgl", "--output"}}) {
    Result r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "penscope: --output needs a file name (or - for standard output)\n");
    EXPECT_EQ(r.out, "");
  }
}

// How many whole PNG pictures (signature to IEND) follow each other in `bytes`, and
// whether anything else is there: -1 then.
int count_pngs(const std::string& bytes) {
  // The 8-byte PNG signature. The explicit length keeps the string exactly those bytes.
  static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
  int pictures = 0;
  size_t at = 0;
  // Each picture is the signature followed by chunks up to and including IEND. Empty input returns
  // 0 pictures.
  while (at < bytes.size()) {
    if (bytes.compare(at, 8, kSignature) != 0) return -1;
    at += 8;
    for (bool ended = false; !ended;) {
      // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so it takes 12 +
      // length bytes. For example, IEND has length 0 and advances `at` by 12.
      if (at + 12 > bytes.size()) return -1;
      // The cast through unsigned char keeps bytes of 0x80 and above from sign-extending into the
      // high bits of the length.
      const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
      const uint32_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
      ended = bytes.compare(at + 4, 4, "IEND") == 0;
      at += 12 + length;
    }
    ++pictures;
  }
  // A final chunk whose length runs past the end leaves `at` beyond the size, and that also counts
  // as malformed.
  return at == bytes.size() ? pictures : -1;
}

// A short horizontal line drawn with the pen down, used as the content of a second page.
const std::string kSecondPage = "PU500,500;PD;PA2000,500;";
const std::string kOffPaperHint =
    "nothing of the plot fell inside the paper's drawing area; try a larger paper (-A to -E, -A4 to -A0), "
    "-dp (origin in the middle of the paper) or --fit (each page's whole drawing, whatever the paper)\n";

// half.hpgl's line runs from x 1000 to 20000, and the paper ends at 10250. That leaves 9750 of
// 19000 units outside, which is 51.3 % and is said as "about 51 %".
const std::string kPartlyOffHint =
    "about 51 % of the drawing fell outside the paper's drawing area and is not shown; --fit shows it whole\n";

// The plot files every case of the table finds in its folder. None may change.
const std::map<std::string, std::string> kPlots = {
    {"square.hpgl", kSquare},
    {"foal.hpgl", kSquare + "PG;"},                               // ends with PG
    {"two.hpgl", kSquare + "PG;" + kSecondPage + "PG;"},          // two pages, then PG
    {"plot-1.png", kSquare + "PG;" + kSecondPage},                // a plot named like a page
    {"off.hpgl", "IN;SP1;PU20000,20000;PD30000,30000;"},          // wholly off the paper
    {"-odd.hpgl", kSquare},
    {"pauses.hpgl", "SP1;PD;PA1000,1000;PG;NR3600;PA0,0;NR3600;BP;"},
    {"five.hpgl", "SP1;PD;PA1000,1000;PG;PU;PA1000,1000;PD;PA2000,1000;PG;PU;PA1000,1000;PD;PA1000,2000;PG;"
                  "PU;PA1000,1000;PD;PA2000,2000;PG;PU;PA1000,1000;PD;PA3000,3000;"},
    {"again.hpgl", kSquare},
    {"again.png", kSquare},                                       // a plot named like a page
    {"again.x.png", kSquare},
    {"diag.hpgl", "SP1;PD5;PU1000,1000;PD2000,2000;"},           // -db reports the PD
    // 9250 plotter units inside P1-P2 (x up to 10250), 9750 beyond it.
    {"half.hpgl", "IN;SP1;PU1000,1000;PD20000,1000;"},
    {"halfway.hpgl", "IN;SP1;PU1000,1000;PD20000,1000;"},
    // What the plot's own window cuts away is not lost.
    {"window.hpgl", "IN;SP1;IW2000,2000,4000,4000;PU1000,1000;PD9000,7000;IW;PU1000,2000;PD2000,2000;"},
};

// One run of the table. The case names say which Call fields give closed, folder or file standard
// input, or standard output through a pipe or onto a file.
struct CliCase {
  const char* what;
  Call call;
  int status;
  // Standard output is compared as text only when stdout_pngs is negative. Otherwise it holds
  // binary pictures, which are counted with count_pngs.
  std::string out;  // unless stdout_pngs >= 0
  std::string err;
  std::vector<std::string> made;    // files there afterwards
  std::vector<std::string> absent;  // files not there
  int stdout_pngs = -1;             // whole PNG pictures on standard output
};

TEST_F(Cli, PenscopesOwnLayerCallByCall) {
  // The five-page plot stops once it passes 3 pages, yet the three pages before the stop stay
  // written.
  const std::string limit =
      "penscope: five.hpgl: more pages than the limit of 3; stopped (--max-pages=N changes the limit)\n";
  const CliCase cases[] = {
      {"one file, drawn inside the paper: silence", {{"square.hpgl"}}, 0, "", "", {"square.png"}, {}},
      {"several files, each to its own name", {{"square.hpgl", "foal.hpgl", "two.hpgl"}}, 0, "", "",
       {"square.png", "foal.png", "two-1.png", "two-2.png"}, {"two.png", "foal-1.png"}},
      {"several files with %s", {{"--output=out/%s-%d.png", "square.hpgl", "two.hpgl"}}, 0, "", "",
       {"out/square-1.png", "out/two-1.png", "out/two-2.png"}, {"out/two-3.png", "square.png"}},
      {"several files, --output without %s", {{"square.hpgl", "foal.hpgl", "--output=x.png"}}, 2, "",
       "penscope: with several plot files, --output needs %s for each plot's name (e.g. --output=%s.png)\n", {},
       {"x.png", "square.png", "foal.png"}},
      {"a missing file among several", {{"square.hpgl", "missing.hpgl", "foal.hpgl"}}, 1,
       "Error opening source file\n", "penscope: missing.hpgl: No such file or directory\n",
       {"square.png", "foal.png"}, {"missing.png"}},
      {"a missing file among several read at once", {{"--jobs=2", "square.hpgl", "missing.hpgl", "foal.hpgl"}}, 1,
       "Error opening source file\n", "penscope: missing.hpgl: No such file or directory\n",
       {"square.png", "foal.png"}, {"missing.png"}},
      {"an unknown long option", {{"--fti", "square.hpgl"}}, 2, "", "penscope: unknown option --fti; did you mean --fit?\n",
       {}, {"square.png"}},
      {"an option after a file", {{"square.hpgl", "-A4", "foal.hpgl", "-v"}}, 2, "",
       "penscope: options after a file name: -A4 -v; options come before the files (-- ends the options)\n", {},
       {"square.png", "foal.png"}},
      {"-- ends the options", {{"-v", "--", "-odd.hpgl"}}, 0, "", "", {"-odd.png"}, {}},
      {"--output PATH", {{"--output", "pic.png", "square.hpgl"}}, 0, "", "", {"pic.png"}, {"square.png"}},
      {"--adapter NAME", {{"--adapter", "none", "square.hpgl"}}, 1,
       "Unable to detect supported graphix adapter\n",
       "penscope: --adapter=none: no display adapter to draw on; force a mode with -c, -e or -v\n", {}, {"square.png"}},
      {"a plot ending with PG keeps one page", {{"foal.hpgl"}}, 0, "", "", {"foal.png"},
       {"foal-1.png", "foal-2.png"}},
      {"no blank last page after two", {{"two.hpgl", "--output=pages.png"}}, 0, "", "",
       {"pages-1.png", "pages-2.png"}, {"pages-3.png", "pages.png"}},
      {"a plot wholly off the paper", {{"off.hpgl"}}, 0, "", "penscope: off.hpgl: " + kOffPaperHint, {"off.png"}, {}},
      {"plots partly off the paper: a line each", {{"half.hpgl", "square.hpgl", "halfway.hpgl"}}, 0, "",
       "penscope: half.hpgl: " + kPartlyOffHint + "penscope: halfway.hpgl: " + kPartlyOffHint, {"half.png"}, {}},
      {"a plot's own input window loses nothing", {{"window.hpgl"}}, 0, "", "", {"window.png"}, {}},
      {"--fit shows it whole, without a hint", {{"--fit", "half.hpgl"}}, 0, "", "", {"half.png"}, {}},
      {"PG and NR without a window do not wait", {{"pauses.hpgl"}}, 0, "", "", {"pauses-1.png", "pauses-2.png"},
       {"pauses-3.png"}},
      {"--output=- into a pipe", {{"--output=-", "square.hpgl"}, nullptr, "", "", false, true}, 0, "", "", {},
       {"-", "square.png"}, 1},
      {"--output=- with two pages", {{"--output=-", "two.hpgl"}, nullptr, "", "", false, true}, 1, "",
       "penscope: two.hpgl: the plot has more than one page and standard output takes one; name the pages with "
       "--output=NAME-%d.png\n",
       {}, {"-", "-1.png", "two-1.png"}, 1},
      {"--output=- sends every message to standard error",
       {{"-db", "--output=-", "diag.hpgl"}, nullptr, "", "", false, true}, 0, "", "PD: missing y-value\n", {}, {}, 1},
      {"standard input closed", {{}, nullptr, "", "", true}, 1, "",
       "penscope: cannot read standard input: Bad file descriptor\n", {}, {"plot.png"}},
      {"standard input a folder", {{}, nullptr, "", "."}, 1, "",
       "penscope: cannot read standard input: Is a directory\n", {}, {"plot.png"}},
      {"a file that cannot be read", {{"/proc/self/mem"}}, 1, "",
       "penscope: cannot read /proc/self/mem: Input/output error\n", {}, {"mem.png"}},
      {"standard input is never overwritten", {{}, nullptr, "", "plot-1.png"}, 1, "",
       "penscope: cannot write plot-1.png: is a plot file being read; not overwriting it\n", {}, {"plot-2.png"}},
      {"nor is another plot of the call, refused before either is read",
       {{"--output=%s.x.png", "again.hpgl", "again.x.png"}}, 1, "",
       "penscope: cannot write again.x.png: is a plot file being read; not overwriting it\n", {}, {"again.x.x.png"}},
      {"two plots of one name are refused before either is read", {{"again.hpgl", "again.png"}}, 2, "",
       "penscope: again.hpgl and again.png would both be written to again.png; preview them in separate calls\n", {},
       {"again-1.png"}},
      {"nor is standard output appended to the plot", {{"--output=-", "square.hpgl"}, nullptr, "", "", false, false,
       "square.hpgl"}, 1, "", "penscope: cannot write standard output: is a plot file being read; not overwriting it\n",
       {}, {}},
      {"/dev/null takes every page", {{"two.hpgl", "--output=/dev/null"}}, 0, "", "", {}, {"two-1.png"}},
      {"a full disk is said once", {{"five.hpgl", "--output=/dev/full"}}, 1, "",
       "penscope: cannot write /dev/full: No space left on device\n", {}, {}},
      {"the page limit", {{"--max-pages=3", "five.hpgl"}}, 1, "", limit,
       {"five-1.png", "five-2.png", "five-3.png"}, {"five-4.png", "five.png"}},
      {"the page limit, --max-pages N", {{"--max-pages", "3", "five.hpgl"}}, 1, "", limit, {"five-3.png"},
       {"five-4.png"}},
      {"five pages under the default limit", {{"five.hpgl"}}, 0, "", "", {"five-5.png"}, {"five-6.png"}},
  };
  // Each case begins from an emptied folder with every plot in kPlots rewritten and out/ created
  // again, so no file from an earlier case can satisfy `made`.
  for (const CliCase& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all also clears subfolders such as out/ and any pages written into them.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) std::filesystem::remove_all(entry);
    for (const auto& [name, text] : kPlots) plot(name, text);
    mkdir(path("out").c_str(), 0755);

    const Result r = run(c.call);
    EXPECT_EQ(r.status, c.status);
    if (c.stdout_pngs >= 0)
      EXPECT_EQ(count_pngs(r.out), c.stdout_pngs);
    else
      EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    for (const std::string& name : c.made) EXPECT_TRUE(exists(path(name))) << name;
    for (const std::string& name : c.absent) EXPECT_FALSE(exists(path(name))) << name;
    // After every case, even the refused ones, each plot file must still hold its original text,
    // so no run may overwrite an input.
    for (const auto& [name, text] : kPlots) EXPECT_EQ(read_file(path(name)), text) << name;
  }
}

// penscope writes over an existing file only when it is empty or already a PNG; anything
// else is refused before anything is read or written, in whatever form the name came.
TEST_F(Cli, PagesReplaceOnlyEmptyFilesAndPictures) {
  // This holds the PNG signature followed by text that is not a chunk. It is still accepted as a
  // picture that may be replaced.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "old picture";
  const std::string text = "IN;SP1;PA0,0;PD100,100;";
  const auto refusal = [](const std::string& name) {
    return "penscope: cannot write " + name +
           ": the file exists and is not a PNG picture (choose another --output, or remove it); not overwriting it\n";
  };
  const struct Case {
    const char* what;
    Call call;
    std::string target;    // the file that exists before the call
    std::string contents;  // and what it holds
    int status;
    std::string err;
  } cases[] = {
      {"--output PATH, the plot from empty standard input", {{"--output", "plot.hpgl"}}, "plot.hpgl", text, 1,
       refusal("plot.hpgl")},
      {"--output=PATH, the plot through a pipe",
       {.args = {"--output=plot.hpgl"}, .input = kSquare, .input_through_pipe = true}, "plot.hpgl", text, 1,
       refusal("plot.hpgl")},
      {"--output PATH after the file", {{"square.hpgl", "--output", "notes.txt"}}, "notes.txt", "my notes\n", 1,
       refusal("notes.txt")},
      {"a PNG-like name is no excuse", {{"square.hpgl"}}, "square.png", "not a picture", 1, refusal("square.png")},
      {"the first numbered page", {{"--output=p%d.png", "square.hpgl"}}, "p1.png", "%PDF-1.4", 1,
       refusal("p1.png")},
      {"a later page: the run stops there", {{"--output=pages.png", "two.hpgl"}}, "pages-2.png", text, 1,
       refusal("pages-2.png")},
      {"an empty file is taken", {{"--output", "empty.png", "square.hpgl"}}, "empty.png", "", 0, ""},
      {"an empty file is taken, whatever its name", {{"--output=plot.hpgl"}, nullptr, kSquare}, "plot.hpgl", "", 0,
       ""},
      {"a PNG is taken", {{"square.hpgl"}}, "square.png", png, 0, ""},
  };
  // The folder is rebuilt per case so that the pre-existing target is the only extra file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) std::filesystem::remove_all(entry);
    plot("square.hpgl", kSquare);
    plot("two.hpgl", kSquare + "PG;" + kSecondPage);
    write_file(path(c.target), c.contents);
    const Result r = run(c.call);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    const std::string after = read_file(path(c.target));
    if (c.status == 0) {
      // On success the target must hold exactly one whole picture, which shows the old bytes were
      // replaced and not appended to.
      EXPECT_EQ(count_pngs(after), 1);
    } else {
      EXPECT_EQ(after, c.contents);
      // Refused before the first page, nothing else is written; after it, nothing more.
      const bool later_page = c.target == "pages-2.png";
      EXPECT_EQ(exists(path("pages-1.png")), later_page);
      EXPECT_FALSE(exists(path("plot.png")));
      // square.png exists afterwards only when it was the file put there before the run, and then
      // it is unchanged.
      EXPECT_EQ(exists(path("square.png")), c.target == "square.png");
    }
  }
}

TEST_F(Cli, APipeNamedByOutputTakesEveryPage) {
  // The trailing PG adds no third page, so exactly two pictures go into the pipe.
  plot("two.hpgl", kSquare + "PG;" + kSecondPage + "PG;");
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  // Held open for reading and writing, so that each page's open neither blocks nor meets
  // a closed reader; three small pictures fit the pipe's buffer.
  const int reader = open(path("pipe").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const Result r = run({"two.hpgl", "--output=pipe"});
  // A 64 KiB read is enough for all the pictures, and a single read takes whatever the pipe holds.
  std::string received(1 << 16, '\0');
  const ssize_t n = read(reader, received.data(), received.size());
  close(reader);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // With O_NONBLOCK an empty pipe makes read return -1. That is clamped to 0 so that the count
  // then fails as a mismatch instead of a bad resize.
  received.resize(n > 0 ? static_cast<size_t>(n) : 0);
  EXPECT_EQ(count_pngs(received), 2);
  // A pipe named by --output receives every page itself, so no numbered page files are made beside
  // it.
  EXPECT_FALSE(exists(path("pipe-1.png")));
}

// The share of a drawing cut away at the paper's edge is said whatever shows the pages.
TEST_F(Cli, TheTerminalSaysWhatFellOffThePaper) {
  // 51 % of this line lies beyond the paper's edge (see kPartlyOffHint), while off.hpgl lies
  // wholly outside.
  const std::string half = plot("half.hpgl", "IN;SP1;PU1000,1000;PD20000,1000;");
  const std::string off = plot("off.hpgl", "IN;SP1;PU20000,20000;PD30000,30000;");
  const Result r = run({"--term=symbols", "--no-pause", half, off});
  EXPECT_EQ(r.status, 0);
  const std::string rest = " of the drawing fell outside the paper's drawing area and is not shown; --fit shows it whole\n";
  // The terminal view reports the same shares as page files would, and a plot that is wholly off
  // the paper is said as "all".
  EXPECT_EQ(r.err, "penscope: " + half + ": about 51 %" + rest + "penscope: " + off + ": all" + rest);
}

// A terminal shows the pages its files would hold: a closing PG shows no blank page.
TEST_F(Cli, TheTerminalShowsNoBlankLastPage) {
  const std::string foal = plot("foal.hpgl", kSquare + "PG;");
  const std::string two = plot("two.hpgl", kSquare + "PG;PA2000,2000;PD3000,3000;");
  // Two plots are shown in one call. Each page's header gives the file, the page number and the
  // 640 x 480 mode.
  const Result r = run({"--term=symbols", "--no-pause", foal, two});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(foal + ", page 1 - 640 x 480"), std::string::npos);
  // foal.hpgl's closing PG would start an empty page, so the terminal shows page 1 only.
  EXPECT_EQ(r.out.find(foal + ", page 2"), std::string::npos);
  EXPECT_NE(r.out.find(two + ", page 2 - 640 x 480"), std::string::npos);
}

}  // namespace
}  // namespace penscope
