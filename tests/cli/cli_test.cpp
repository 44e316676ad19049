// The program as a user runs it: arguments, environment, messages, exit status, files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace penscope {
namespace {

const std::string kUsageLine = "usage: penscope  [-c e v A B C D A4 A3 A2 A1 A0 db dp 70 75]  <file>\n";

using testing::exists;
using testing::read_file;

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct Result {
  int status = -1;
  std::string out, err;
};

// Runs penscope in its own temporary folder with the given arguments, HPGL variable
// (unset when null) and standard input.
class Cli : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder.path().empty()); }

  std::string path(const std::string& name) const { return folder.at(name); }

  Result run(const std::vector<std::string>& args, const char* hpgl = nullptr, const std::string& input = "") {
    write_file(path(".stdin"), input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
    posix_spawn_file_actions_addopen(&actions, 0, path(".stdin").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, path(".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, path(".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> argv_text{PENSCOPE_BINARY};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("HPGL=", 0) != 0) env_text.emplace_back(*e);
    if (hpgl) env_text.push_back(std::string("HPGL=") + hpgl);
    std::vector<char*> envp;
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    Result result;
    pid_t pid;
    const int spawned = posix_spawn(&pid, PENSCOPE_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    if (spawned != 0) return result;
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    result.out = read_file(path(".stdout"));
    result.err = read_file(path(".stderr"));
    return result;
  }

  // A plot file in the folder.
  std::string plot(const std::string& name, const std::string& text) {
    write_file(path(name), text);
    return path(name);
  }

  testing::TemporaryFolder folder;
};

const std::string kSquare = "IN;SP1;PU1000,1000;PD9000,1000,9000,7000,1000,7000,1000,1000;PU;";

TEST_F(Cli, VersionAndHelp) {
  Result version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "penscope 0.1.0\n");

  Result help = run({"-v", "plot.hpgl", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind(kUsageLine, 0), 0u) << help.out;
  for (const char* option : {"--output=PATH", "--adapter=NAME", "--no-pause", "--help", "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  EXPECT_NE(help.out.find("vga"), std::string::npos);
  EXPECT_EQ(help.err, "");
}

TEST_F(Cli, OptionErrorsEndWithStatusOne) {
  const std::string file = plot("p.hpgl", kSquare);
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"-x", file}, "\npenscope: unknown option:  x\n" + kUsageLine},
      {{"--frob", file}, "\npenscope: unknown option:  -frob\n" + kUsageLine},
      {{"--output", file}, "\npenscope: unknown option:  -output\n" + kUsageLine},
      {{"-A4", "-A3", file}, "penscope:  more than one paper size options selected\n"},
      {{"-dp", "-75", file}, "penscope:  more than one plotter type selected\n"},
  };
  for (const Case& c : cases) {
    Result r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_EQ(r.err, "") << c.args[0];
    EXPECT_FALSE(exists(path("p.png"))) << c.args[0];
  }
}

TEST_F(Cli, ASilentRunWritesThePngNamedAfterThePlot) {
  const std::string file = plot("square.plt", kSquare);
  Result r = run({"-vA", file});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(exists(path("square.png")));
}

TEST_F(Cli, LongOptionsStandAnywhere) {
  const std::string file = plot("square.hpgl", kSquare + "PG;PA0,0;PD;PA500,500;");
  Result r = run({"--no-pause", "-e", file, "--output=pages/out.png", "--adapter=ega"});
  // The folder does not exist: the first page cannot be written.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("penscope: cannot write pages/out-1.png", 0), 0u) << r.err;
  EXPECT_EQ(r.out, "");

  mkdir(path("pages").c_str(), 0755);
  r = run({file, "--output=pages/out.png", "--no-pause"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(exists(path("pages/out-1.png")));
  EXPECT_TRUE(exists(path("pages/out-2.png")));
  EXPECT_FALSE(exists(path("pages/out.png")));
}

TEST_F(Cli, StandardInputGoesToPlotPng) {
  Result r = run({"--no-pause"}, nullptr, kSquare + "\x1A" "garbage that is never read");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_TRUE(exists(path("plot.png")));
}

TEST_F(Cli, TheHpglVariableIsReadOnlyWithoutOptions) {
  const std::string file = plot("bad.hpgl", "PZ;");
  const std::string report = "PZ -- invalid HPGL command\n";
  // Only long options on the command line: the variable counts.
  Result with_env = run({"--no-pause", file}, "edb");
  EXPECT_EQ(with_env.status, 0);
  EXPECT_EQ(with_env.err, report);

  Result dash = run({"-A", file}, "edb");
  EXPECT_EQ(dash.status, 0);
  EXPECT_EQ(dash.err, "");

  Result bad_env = run({file}, "ex");
  EXPECT_EQ(bad_env.status, 1);
  EXPECT_EQ(bad_env.out, "\npenscope: unknown option:  x\n" + kUsageLine);
}

TEST_F(Cli, AnUnopenablePlotEndsBeforeAnythingIsWritten) {
  for (const std::string& name : {std::string("missing.hpgl"), folder.path()}) {
    Result r = run({"-v", name, "--output=out.png"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Error opening source file\n");
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(exists(path("out.png")));
  }
}

TEST_F(Cli, AdapterChoice) {
  const std::string file = plot("p.hpgl", kSquare);
  Result unknown = run({"--adapter=tandy", file});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("tandy"), std::string::npos);
  EXPECT_NE(unknown.err.find("vga"), std::string::npos);
  EXPECT_NE(unknown.err.find("hercules"), std::string::npos);
  EXPECT_EQ(unknown.out, "");

  Result none = run({"--adapter=none", file});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "Unable to detect supported graphix adapter\n");
  EXPECT_FALSE(exists(path("p.png")));

  // A forced mode needs no detection.
  Result forced = run({"-c", "--adapter=none", file});
  EXPECT_EQ(forced.status, 0);
  EXPECT_TRUE(exists(path("p.png")));

  Result multiple = run({"-c", "-v", "--adapter=none", file});
  EXPECT_EQ(multiple.status, 1);
  EXPECT_EQ(multiple.out,
            "penscope: ignoring multiple video adapter modes\nUnable to detect supported graphix adapter\n");
}

TEST_F(Cli, ThePlotFileIsNeverOverwritten) {
  const std::string file = plot("drawing.png", kSquare);
  Result r = run({file});  // the default name is the plot's own
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("drawing.png"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(file), kSquare);

  const std::string other = plot("other.hpgl", kSquare);
  r = run({other, "--output=" + other});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_file(other), kSquare);
}

TEST_F(Cli, BadLongOptionValues) {
  Result empty_output = run({"--output=", "x.hpgl"});
  EXPECT_EQ(empty_output.status, 2);
  EXPECT_NE(empty_output.err.find("--output"), std::string::npos);
}

}  // namespace
}  // namespace penscope
