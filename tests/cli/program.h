// The program as a user runs it, in a temporary folder of its own: arguments, environment,
// standard input and output, exit status. Shared by the tests of tests/cli.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace penscope {

// The program's command line and environment as posix_spawn takes them: the test's own
// environment without HPGL, then `environment`. Not copied, as the pointers point into it.
struct SpawnLine {
  SpawnLine(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
    argv_text.push_back(PENSCOPE_BINARY);
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("HPGL=", 0) != 0) env_text.emplace_back(*e);
    env_text.insert(env_text.end(), environment.begin(), environment.end());
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
  }
  SpawnLine(const SpawnLine&) = delete;
  SpawnLine& operator=(const SpawnLine&) = delete;

  std::vector<std::string> argv_text, env_text;
  std::vector<char*> argv, envp;
};

using testing::read_file;

inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct Result {
  int status = -1;
  std::string out, err;
};

// One call of the program. Standard input holds `input` (from a file, or through a pipe),
// unless it is the file or folder `input_path` or closed; standard output is a file, or a
// pipe read while the program runs.
struct Call {
  std::vector<std::string> args{};
  const char* hpgl = nullptr;  // the HPGL variable; unset when null
  std::string input{};
  std::string input_path{};
  bool input_closed = false;
  bool output_to_pipe = false;
  std::string output_path{};  // else: standard output appended to this file, if named
  std::vector<std::string> environment{};  // further variables, as NAME=VALUE
  bool input_through_pipe = false;  // `input` comes through a pipe, as from `cat`
};

constexpr int kHung = -2;  // status of a call that had to be killed

// Runs penscope in its own temporary folder.
class Cli : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder.path().empty()); }

  std::string path(const std::string& name) const { return folder.at(name); }

  Result run(const std::vector<std::string>& args, const char* hpgl = nullptr, const std::string& input = "") {
    return run(Call{args, hpgl, input});
  }

  Result run(const Call& call) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
    int input_pipe[2] = {-1, -1};
    if (call.input_closed) {
      posix_spawn_file_actions_addclose(&actions, 0);
    } else if (call.input_through_pipe) {
      EXPECT_EQ(pipe(input_pipe), 0);
      posix_spawn_file_actions_adddup2(&actions, input_pipe[0], 0);
      posix_spawn_file_actions_addclose(&actions, input_pipe[0]);
      posix_spawn_file_actions_addclose(&actions, input_pipe[1]);
    } else if (!call.input_path.empty()) {
      posix_spawn_file_actions_addopen(&actions, 0, path(call.input_path).c_str(), O_RDONLY, 0);
    } else {
      write_file(path(".stdin"), call.input);
      posix_spawn_file_actions_addopen(&actions, 0, path(".stdin").c_str(), O_RDONLY, 0);
    }
    int pipe_ends[2] = {-1, -1};
    if (call.output_to_pipe) {
      EXPECT_EQ(pipe(pipe_ends), 0);
      posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
      posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
      posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
    } else if (!call.output_path.empty()) {
      posix_spawn_file_actions_addopen(&actions, 1, path(call.output_path).c_str(), O_WRONLY | O_APPEND, 0);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, path(".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, 2, path(".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> environment = call.environment;
    if (call.hpgl) environment.insert(environment.begin(), std::string("HPGL=") + call.hpgl);
    const SpawnLine line(call.args, environment);

    Result result;
    pid_t pid;
    const int spawned = posix_spawn(&pid, PENSCOPE_BINARY, &actions, nullptr, line.argv.data(), line.envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    if (call.input_through_pipe) {
      // Small inputs only: they fit the pipe's buffer whether or not the program reads them.
      // A program that ends before it reads leaves a pipe that refuses them: EPIPE, not a signal.
      close(input_pipe[0]);
      signal(SIGPIPE, SIG_IGN);
      const ssize_t written = write(input_pipe[1], call.input.data(), call.input.size());
      (void)written;
      close(input_pipe[1]);
    }
    if (call.output_to_pipe) {
      close(pipe_ends[1]);
      char buffer[4096];
      for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        result.out.append(buffer, static_cast<size_t>(n));
      close(pipe_ends[0]);
    }
    if (spawned != 0) return result;
    result.status = wait_for(pid);
    if (!call.output_to_pipe && call.output_path.empty()) result.out = read_file(path(".stdout"));
    result.err = read_file(path(".stderr"));
    return result;
  }

  // The exit status; a program still running after a minute (a pause no one should wait
  // for, a loop) is killed and reported as kHung.
  static int wait_for(pid_t pid) {
    int wait_status = 0;
    for (int tick = 0; tick < 6000; ++tick) {
      if (waitpid(pid, &wait_status, WNOHANG) == pid)
        return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
      usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &wait_status, 0);
    return kHung;
  }

  // A plot file in the folder.
  std::string plot(const std::string& name, const std::string& text) {
    write_file(path(name), text);
    return path(name);
  }

  testing::TemporaryFolder folder;
};

}  // namespace penscope
