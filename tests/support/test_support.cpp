#include "support/test_support.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace penscope::testing {

CapturedStream::CapturedStream() { file_ = open_memstream(&buffer_, &size_); }

CapturedStream::~CapturedStream() {
  if (file_) std::fclose(file_);
  std::free(buffer_);
}

std::string CapturedStream::text() {
  std::fflush(file_);
  return std::string(buffer_ ? buffer_ : "", size_);
}

TestRun::TestRun(const std::string& plot, AdapterKind kind)
    : input(PlotInput::from_string(plot.data(), plot.size())),
      pc(kind),
      interpreter(*input, pc, clock, {out.file(), err.file()}),
      kernel(interpreter.kernel),
      run(interpreter.run) {}

bool TestRun::start(int16_t paper, int16_t video_mode, int16_t plotter_type, int16_t debug) {
  ViewerOptions options;
  options.paper = paper;
  options.video_mode = video_mode;
  options.plotter_type = plotter_type;
  options.debug = debug;
  return interpreter.start(options);
}

void TestRun::interpret() { interpreter.read(); }

TestRun& TestRun::go(int16_t paper, int16_t video_mode, int16_t plotter_type, int16_t debug) {
  if (start(paper, video_mode, plotter_type, debug)) interpret();
  return *this;
}

long TestRun::lit_pixels() const {
  long n = 0;
  for (uint8_t p : pc.surface().pixels()) n += p != 0;
  return n;
}

std::string fixture_path(const std::string& name) {
  return std::string(PENSCOPE_SOURCE_DIR) + "/tests/fixtures/" + name;
}

std::string rest_of(PlotInput& in) {
  std::string text;
  for (int c; (c = in.get()) != PlotInput::end_of_input;) text += static_cast<char>(c);
  return text;
}

bool exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TemporaryFolder::TemporaryFolder() {
  char name[] = "/tmp/penscope-test-XXXXXX";
  if (mkdtemp(name)) path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace penscope::testing
