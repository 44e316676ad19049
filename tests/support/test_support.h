// Shared pieces of the tests: captured console output, a fake clock, an in-memory run,
// and the files and folders tests write and read back.
#pragma once

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "gfx/gfx.h"
#include "interp/interp.h"
#include "labels/labels.h"
#include "platform/pc.h"
#include "support/kernel_access.h"

namespace penscope::testing {

// A FILE* that collects what is written to it.
class CapturedStream {
 public:
  CapturedStream();
  ~CapturedStream();
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;
  std::FILE* file() { return file_; }
  std::string text();

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
  std::FILE* file_ = nullptr;
};

// A clock that advances by `step` seconds at every yield and counts polls.
class FakeClock final : public Clock {
 public:
  std::time_t now() override {
    ++polls;
    return time;
  }
  void yield() override {
    ++yields;
    time += step;
  }
  std::time_t time = 1000;
  std::time_t step = 1;
  long polls = 0;
  long yields = 0;
};

// A plot held in memory, interpreted on an emulated PC of the given kind, with the
// console captured. Call start() (start-up), then interpret() (the read loop).
struct TestRun {
  explicit TestRun(const std::string& plot, AdapterKind kind = AdapterKind::vga);

  // Start-up with these options (paper, video mode, plotter type, debug).
  bool start(int16_t paper = 5, int16_t video_mode = 0, int16_t plotter_type = 0, int16_t debug = 1);
  void interpret();  // the read loop over the rest of the plot
  // start() then interpret()
  TestRun& go(int16_t paper = 5, int16_t video_mode = 0, int16_t plotter_type = 0, int16_t debug = 1);

  std::string out_text() { return out.text(); }
  std::string err_text() { return err.text(); }
  uint8_t pixel(int column, int row) const { return pc.surface().pixel(column, row); }
  long lit_pixels() const;  // pixels whose value is not 0

  std::unique_ptr<PlotInput> input;
  PcPlatform pc;
  FakeClock clock;
  CapturedStream out, err;
  Interpreter interpreter;
  Kernel& kernel;
  Run& run;
};

// Path of a file under tests/fixtures.
std::string fixture_path(const std::string& name);

// What is left of a plot input, read to its end.
std::string rest_of(PlotInput& in);

bool exists(const std::string& path);
std::string read_file(const std::string& path);  // empty when it cannot be read

// A fresh folder under /tmp, removed with all it holds when the object goes.
class TemporaryFolder {
 public:
  TemporaryFolder();  // path() is empty if the folder could not be made
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string at(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace penscope::testing
