// The plot file as a buffered byte stream with one character of push-back, read the way a
// DOS text-mode stream reads: CR LF arrives as LF and a Ctrl-Z byte ends the input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

namespace penscope {

class PlotInput {
 public:
  static constexpr int end_of_input = -1;

  // Takes ownership of the stream (standard input is not closed, only released).
  explicit PlotInput(std::FILE* stream, bool owns_stream = true);
  ~PlotInput();
  PlotInput(const PlotInput&) = delete;
  PlotInput& operator=(const PlotInput&) = delete;

  // Reads a whole string, for tests and for callers that hold the plot in memory.
  static std::unique_ptr<PlotInput> from_string(const char* data, size_t size);

  // Next byte 0..255, or end_of_input.
  int get() {
    if (pushed_back_ != kNone) {
      const int c = pushed_back_;
      pushed_back_ = kNone;
      return c;
    }
    if (next_ < end_) {
      const unsigned char c = *next_;
      if (c > 0x1A || (c != '\r' && c != 0x1A)) {
        ++next_;
        return c;
      }
    }
    return get_slow();
  }

  // One character of push-back; pushing back end_of_input is a no-op that keeps the
  // stream at its end.
  void unget(int c) { pushed_back_ = c; }

  // Closes the stream; returns 0 on success, like fclose.
  int close();

 private:
  static constexpr int kNone = -2;
  int get_slow();
  bool refill();

  std::FILE* stream_;
  bool owns_stream_;
  bool at_end_ = false;
  int pushed_back_ = kNone;
  const unsigned char* next_ = nullptr;
  const unsigned char* end_ = nullptr;
  unsigned char buffer_[1 << 16];
};

}  // namespace penscope
