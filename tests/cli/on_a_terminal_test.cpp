// What penscope says when it talks to a terminal: a pseudo-terminal stands in for one, its far
// end given to the program as standard input or standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli/program.h"
#include "support/test_support.h"

namespace penscope {
namespace {

using testing::exists;

// A pseudo-terminal: the program sees its far end as a terminal, the test reads what is
// written there through the near end, from a thread of its own so that the program never
// waits on a full buffer.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    near_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);  // the program never holds the near end
    if (near_ >= 0 && grantpt(near_) == 0 && unlockpt(near_) == 0) far_name_ = ptsname(near_);
  }
  ~PseudoTerminal() {
    if (reader_.joinable()) reader_.join();
    if (near_ >= 0) close(near_);
  }
  bool ok() const { return !far_name_.empty(); }
  const std::string& far_name() const { return far_name_; }
  void type(const std::string& keys) { ASSERT_EQ(write(near_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
  // Reads what the program writes until every far end is closed.
  void start_reading() {
    reader_ = std::thread([this] {
      char buffer[4096];
      for (ssize_t n; (n = read(near_, buffer, sizeof buffer)) > 0;) shown_.append(buffer, static_cast<size_t>(n));
    });
  }
  const std::string& shown() {
    if (reader_.joinable()) reader_.join();
    return shown_;
  }

 private:
  int near_ = -1;
  std::string far_name_;
  std::thread reader_;
  std::string shown_;
};

class OnATerminal : public Cli {
 protected:
  // Starts penscope with `args` in the folder; -1 for a standard stream means a file of the
  // folder (.stdin, .stdout, .stderr), a pipe's read end or a terminal's name otherwise.
  pid_t start(const std::vector<std::string>& args, int input_fd, const std::string& input_terminal,
              const std::string& error_terminal) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
    if (!input_terminal.empty())
      posix_spawn_file_actions_addopen(&actions, 0, input_terminal.c_str(), O_RDWR | O_NOCTTY, 0);
    else if (input_fd >= 0)
      posix_spawn_file_actions_adddup2(&actions, input_fd, 0);
    posix_spawn_file_actions_addopen(&actions, 1, path(".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!error_terminal.empty())
      posix_spawn_file_actions_addopen(&actions, 2, error_terminal.c_str(), O_RDWR | O_NOCTTY, 0);
    else
      posix_spawn_file_actions_addopen(&actions, 2, path(".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const SpawnLine line(args);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, PENSCOPE_BINARY, &actions, nullptr, line.argv.data(), line.envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  // A plot that comes through a pipe, its second half two and a half seconds after its first:
  // the reading waits there, long enough for the progress line to show. Returns the status.
  int run_slow_plot(pid_t pid, int pipe_in) {
    const std::string half(70000, ' ');  // more than one read buffer of the program's
    const std::string first = "IN;SP1;PA1000,1000;PD2000,2000;PG;PU;PA3000,3000;PD4000,3000;" + half;
    EXPECT_EQ(write(pipe_in, first.data(), first.size()), static_cast<ssize_t>(first.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const std::string second = half + "PA4000,4000;";
    EXPECT_EQ(write(pipe_in, second.data(), second.size()), static_cast<ssize_t>(second.size()));
    close(pipe_in);
    return wait_for(pid);
  }
};

constexpr const char* kBareRunHint =
    "penscope: reading a plot from standard input (this terminal); Ctrl-D ends it, penscope --help lists the "
    "options\n";

TEST_F(OnATerminal, ABareRunSaysItReadsTheTerminalAtOnce) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  const pid_t pid = start({}, -1, terminal.far_name(), "");
  // Said before anything is typed: the program is waiting for the plot.
  std::string said;
  for (int tick = 0; tick < 500 && said.empty(); ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    said = read_file(path(".stderr"));
  }
  EXPECT_EQ(said, kBareRunHint);
  terminal.type("IN;SP1;PA1000,1000;PD2000,2000;\n\x04");  // a line, then Ctrl-D ends the input
  EXPECT_EQ(wait_for(pid), 0);
  EXPECT_EQ(read_file(path(".stderr")), kBareRunHint);
  EXPECT_TRUE(exists(path("plot.png")));
}

// Standard error the terminal the plot is typed into, slowly: the hint, and no progress line
// among what is typed.
TEST_F(OnATerminal, APlotTypedIntoTheTerminalShowsNoProgress) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  const pid_t pid = start({}, -1, terminal.far_name(), terminal.far_name());
  terminal.start_reading();
  terminal.type("IN;SP1;PA1000,1000;PD2000,2000;PG;\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  terminal.type("PA3000,3000;\n\x04");
  EXPECT_EQ(wait_for(pid), 0);
  const std::string& shown = terminal.shown();
  EXPECT_NE(shown.find("penscope: reading a plot from standard input"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("page"), std::string::npos) << shown;
  EXPECT_TRUE(exists(path("plot-2.png")));
}

TEST_F(OnATerminal, AProgressLineShowsOnlyOnATerminalAndIsWipedAtTheEnd) {
  for (const bool on_terminal : {true, false}) {
    SCOPED_TRACE(on_terminal ? "standard error a terminal" : "standard error a file");
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.ok());
    int plot_pipe[2];
    ASSERT_EQ(pipe2(plot_pipe, O_CLOEXEC), 0);  // the program holds only the read end, as standard input
    const pid_t pid = start({"--output=pages-%d.png"}, plot_pipe[0], "", on_terminal ? terminal.far_name() : "");
    close(plot_pipe[0]);
    if (on_terminal) terminal.start_reading();
    EXPECT_EQ(run_slow_plot(pid, plot_pipe[1]), 0);
    EXPECT_TRUE(exists(path("pages-2.png")));
    if (!on_terminal) {
      EXPECT_EQ(read_file(path(".stderr")), "");
      continue;
    }
    // The share read (a pipe has no size: the bytes read) and the page; then wiped.
    const std::string& shown = terminal.shown();
    EXPECT_NE(shown.find("\rpenscope: standard input: 0.1 MB read, page 2\033[K"), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with("\r\033[K")) << shown;
  }
}

}  // namespace
}  // namespace penscope
