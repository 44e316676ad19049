#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp/interp.h"
#include "support/test_support.h"

namespace penscope {
namespace {

const std::string kUsageLine = "usage: penscope  [-c e v A B C D A4 A3 A2 A1 A0 db dp 70 75]  <file>\n";
const std::string kPlot = testing::fixture_path("interp_square.hpgl");

struct OptionCase {
  std::vector<std::string> args;  // after the program name; "PLOT" stands for a plot file
  const char* env;                // the HPGL variable, or null
  int status;                     // -1: parsing goes on
  int16_t paper, video_mode, plotter_type, debug;
  std::string out;
};

TEST(ParseOptions, AppliesTheOptionTable) {
  const OptionCase cases[] = {
      {{}, nullptr, -1, 5, 0, 0, 0, ""},
      {{"PLOT"}, nullptr, -1, 5, 0, 0, 0, ""},
      {{"-vA4", "PLOT"}, nullptr, -1, 0, 3, 0, 0, ""},
      {{"-v", "-A4", "PLOT"}, nullptr, -1, 0, 3, 0, 0, ""},
      {{"-A0", "PLOT"}, nullptr, -1, 4, 0, 0, 0, ""},
      {{"-AB"}, nullptr, 1, 0, 0, 0, 0, "penscope:  more than one paper size options selected\n"},
      {{"-A4", "-A4"}, nullptr, -1, 0, 0, 0, 0, ""},  // the same option twice is one option
      {{"-A4", "-A3", "PLOT"}, nullptr, 1, 0, 0, 0, 0, "penscope:  more than one paper size options selected\n"},
      {{"-dpA", "PLOT"}, nullptr, -1, 5, 0, 1, 0, ""},
      {{"-dp70"}, nullptr, 1, 0, 0, 0, 0, "penscope:  more than one plotter type selected\n"},
      {{"-70", "-75"}, nullptr, 1, 0, 0, 0, 0, "penscope:  more than one plotter type selected\n"},
      {{"-75E"}, nullptr, -1, 9, 0, 3, 0, ""},
      {{"-70dbBe"}, nullptr, -1, 6, 2, 2, 1, ""},
      {{"-cv", "PLOT"}, nullptr, -1, 5, 0, 0, 0, "penscope: ignoring multiple video adapter modes\n"},
      {{"-c", "-e", "-v"}, nullptr, -1, 5, 0, 0, 0, "penscope: ignoring multiple video adapter modes\n"},
      {{"-C", "-D", "PLOT"}, nullptr, 1, 0, 0, 0, 0, "penscope:  more than one paper size options selected\n"},
      {{"-x", "PLOT"}, nullptr, 1, 0, 0, 0, 0, "\npenscope: unknown option:  x\n" + kUsageLine},
      {{"-vA5db"}, nullptr, 1, 0, 0, 0, 0, "\npenscope: unknown option:  5db\n" + kUsageLine},
      {{"-a4"}, nullptr, 1, 0, 0, 0, 0, "\npenscope: unknown option:  a4\n" + kUsageLine},
      {{"--frob"}, nullptr, 1, 0, 0, 0, 0, "\npenscope: unknown option:  -frob\n" + kUsageLine},
      // The last option applied wins where no check objects.
      {{"-e", "-dp", "-db"}, nullptr, -1, 5, 2, 1, 1, ""},
      // "-" alone is an empty set of options.
      {{"-", "PLOT"}, nullptr, -1, 5, 0, 0, 0, ""},
      // The environment is read only when the command line has no options.
      {{"PLOT"}, "edb", -1, 5, 2, 0, 1, ""},
      {{}, "vA4db", -1, 0, 3, 0, 1, ""},
      {{"-A", "PLOT"}, "edb", -1, 5, 0, 0, 0, ""},
      {{"PLOT"}, "edq", 1, 0, 0, 0, 0, "\npenscope: unknown option:  dq\n" + kUsageLine},
      {{"PLOT"}, "A4A3", 1, 0, 0, 0, 0, "penscope:  more than one paper size options selected\n"},
      {{"PLOT"}, "", -1, 5, 0, 0, 0, ""},
      // After the file name, nothing is an option any more.
      {{"PLOT", "-x"}, nullptr, -1, 5, 0, 0, 0, ""},
  };
  for (const OptionCase& c : cases) {
    std::vector<std::string> args{"/usr/local/bin/PenScope"};
    std::string shown;
    for (const std::string& a : c.args) {
      args.push_back(a == "PLOT" ? kPlot : a);
      shown += a + " ";
    }
    SCOPED_TRACE(shown + (c.env ? std::string("HPGL=") + c.env : ""));
    testing::CapturedStream out;
    ParsedOptions parsed = parse_options(args, c.env, out.file());
    EXPECT_EQ(out.text(), c.out);
    if (c.status >= 0) {
      EXPECT_FALSE(parsed.ok);
      EXPECT_EQ(parsed.exit_status, c.status);
      continue;
    }
    ASSERT_TRUE(parsed.ok);
    const ViewerOptions& o = parsed.options;
    EXPECT_EQ(o.paper, c.paper);
    EXPECT_EQ(o.video_mode, c.video_mode);
    EXPECT_EQ(o.plotter_type, c.plotter_type);
    EXPECT_EQ(o.debug, c.debug);
  }
}

TEST(ParseOptions, NamesTheFileAndOpensNothing) {
  testing::CapturedStream out;
  ParsedOptions file = parse_options({"penscope", kPlot, "ignored"}, nullptr, out.file());
  ASSERT_TRUE(file.ok);
  EXPECT_EQ(file.options.file_name, kPlot);
  EXPECT_EQ(file.options.plotter_input, nullptr);

  ParsedOptions standard_input = parse_options({"penscope", "-A"}, nullptr, out.file());
  EXPECT_EQ(standard_input.options.file_name, "");
  EXPECT_EQ(standard_input.options.plotter_input, nullptr);
  EXPECT_EQ(out.text(), "");
}

TEST(OpenPlotFile, ReadsInBinaryAndRefusesWhatCannotBeRead) {
  // Binary, so that the reader translates line ends itself.
  std::unique_ptr<PlotInput> input = open_plot_file(kPlot);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->get(), 'I');
  const std::string text = testing::rest_of(*input);
  EXPECT_EQ(text.substr(text.size() - 4), "PU;\n");

  // A name that cannot be read gives no input; the start-up reports it.
  const std::string long_name = "/tmp/" + std::string(600, 'n') + ".hpgl";
  for (const std::string& name : {std::string("/nonexistent/plot.hpgl"), std::string("/tmp"), long_name})
    EXPECT_EQ(open_plot_file(name), nullptr) << name;
}

TEST(ProgramName, TakesTheLastPathPartLowerCased) {
  const std::pair<std::string, std::string> cases[] = {
      {"penscope", "penscope"},
      {"/usr/bin/PenScope", "penscope"},
      {"C:\\TOOLS\\VIEW.EXE", "view.exe"},
      {"A:VIEW", "view"},
      {"dir/sub\\X:Y/Name", "name"},
      {"trailing/", ""},
      {"", ""},
  };
  for (const auto& [argv0, name] : cases) EXPECT_EQ(program_name(argv0), name) << argv0;
}

TEST(PaperTables, HoldTheSecondTablesOddBRow) {
  EXPECT_EQ(paper_table_centred[6].hard_clip_min_y, -4988);
  EXPECT_EQ(paper_table_centred[6].hard_clip_max_y, 4998);
  // Every row of both tables: P1 and P2 inside the hard-clip limits, paper wider than tall.
  for (const PaperSize* table : {paper_table, paper_table_centred}) {
    for (int row = 0; row < 10; ++row) {
      const PaperSize& p = table[row];
      EXPECT_LT(p.hard_clip_min_x, p.p1_default_x) << row;
      EXPECT_LT(p.p2_default_x, p.hard_clip_max_x + 1) << row;
      EXPECT_LE(p.p2_default_y, p.hard_clip_max_y) << row;
      EXPECT_GT(p.paper_mils_x, p.paper_mils_y) << row;
    }
  }
}

}  // namespace
}  // namespace penscope
