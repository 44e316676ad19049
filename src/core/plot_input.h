// The plot file as a buffered byte stream with one character of push-back, read the way a
// DOS text-mode stream reads: CR LF arrives as LF and a Ctrl-Z byte ends the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace penscope {

class PlotInput {
 public:
  static constexpr int end_of_input = -1;
  static constexpr size_t buffer_size = size_t{1} << 16;

  // Takes ownership of the stream when owns_stream (standard input is only released).
  explicit PlotInput(std::FILE* stream, bool owns_stream = true);
  ~PlotInput();
  PlotInput(const PlotInput&) = delete;
  PlotInput& operator=(const PlotInput&) = delete;

  // Reads a copy of the bytes, for tests and for callers that hold the plot in memory.
  static std::unique_ptr<PlotInput> from_string(const char* data, size_t size);

  // Next byte 0..255, or end_of_input. Only CR, Ctrl-Z and an empty buffer leave the
  // fast path.
  int get() {
    if (pushed_back_ != kNone) {
      const int c = pushed_back_;
      pushed_back_ = kNone;
      return c;
    }
    if (next_ < end_) {
      const unsigned char c = *next_;
      if (c != '\r' && c != kCtrlZ) {
        ++next_;
        return c;
      }
    }
    return get_slow();
  }

  // The next `count` bytes where they stand in the buffer, when no byte is pushed back and
  // the buffer holds that many; otherwise null. Those other than CR and Ctrl-Z are the bytes
  // get() would return.
  const unsigned char* buffered(size_t count) const {
    return pushed_back_ == kNone && static_cast<size_t>(end_ - next_) >= count ? next_ : nullptr;
  }
  // Passes over `count` bytes that buffered() showed.
  void skip(size_t count) { next_ += count; }
  // The bytes read into the buffer and not yet taken (none while a byte is pushed back).
  const unsigned char* ahead(size_t& count) const {
    count = pushed_back_ == kNone ? static_cast<size_t>(end_ - next_) : 0;
    return next_;
  }
  // How many bytes of the file have been taken.
  uint64_t position() const {
    return buffer_start_ + static_cast<uint64_t>(next_ - storage_.get()) - (pushed_back_ != kNone ? 1 : 0);
  }

  // Binary data inside a job (PCL raster rows, fonts) is passed over as the bytes stand in
  // the file: no CR LF pair is joined and a Ctrl-Z byte ends nothing. skip_raw passes over
  // up to `count` bytes and says how many there were; skip_raw_to passes over bytes up to
  // the first that is `a` or `b` and returns it, or end_of_input.
  uint64_t skip_raw(uint64_t count);
  int skip_raw_to(unsigned char a, unsigned char b);

  // One character of push-back. Pushing back end_of_input is a no-op: the stream is at
  // its end and stays there.
  void unget(int c) {
    if (c != end_of_input) pushed_back_ = c;
  }

  // Drops the rest of the input: from here on every get() is the end of input.
  void stop();

  // Closes the stream; returns 0 on success, like fclose. A read error met earlier also
  // makes the close fail, so a plot that was not read to its end never ends with status 0.
  int close();
  // Why a read of the stream failed (an errno value); 0 while none has.
  int read_error() const { return read_error_; }
  // Called after each refill of the read buffer, never per byte: where a long reading can
  // be watched from (how far it has come).
  using RefillWatch = void (*)(void* context);
  void watch_refills(RefillWatch watch, void* context) {
    refill_watch_ = watch;
    refill_watch_context_ = context;
  }

  // The stream read (null for a string): before the first get() it holds every byte, so a
  // caller that must read the plot twice can copy it as it stands.
  std::FILE* stream() const { return stream_; }

 private:
  static constexpr int kNone = -2;
  static constexpr unsigned char kCtrlZ = 0x1A;

  PlotInput() = default;
  int get_slow();
  bool refill();

  std::FILE* stream_ = nullptr;
  bool owns_stream_ = false;
  bool at_end_ = false;
  int read_error_ = 0;
  int pushed_back_ = kNone;
  uint64_t buffer_start_ = 0;  // the file's bytes before those in the buffer
  const unsigned char* next_ = nullptr;
  const unsigned char* end_ = nullptr;
  std::unique_ptr<unsigned char[]> storage_;  // the read buffer, or the whole string
  RefillWatch refill_watch_ = nullptr;
  void* refill_watch_context_ = nullptr;
};

}  // namespace penscope
