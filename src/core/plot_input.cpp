#include "core/plot_input.h"

#include <cerrno>
#include <algorithm>
#include <cstring>

namespace penscope {

PlotInput::PlotInput(std::FILE* stream, bool owns_stream)
    : stream_(stream), owns_stream_(owns_stream), storage_(new unsigned char[buffer_size]) {
  next_ = end_ = storage_.get();
}

PlotInput::~PlotInput() {
  if (stream_ && owns_stream_) std::fclose(stream_);
}

std::unique_ptr<PlotInput> PlotInput::from_string(const char* data, size_t size) {
  std::unique_ptr<PlotInput> input(new PlotInput());
  input->storage_.reset(new unsigned char[size > 0 ? size : 1]);
  if (size > 0) std::memcpy(input->storage_.get(), data, size);
  input->next_ = input->storage_.get();
  input->end_ = input->next_ + size;
  return input;
}

bool PlotInput::refill() {
  if (!stream_ || at_end_) return false;
  buffer_start_ += static_cast<uint64_t>(end_ - storage_.get());
  const size_t n = std::fread(storage_.get(), 1, buffer_size, stream_);
  next_ = storage_.get();
  end_ = next_ + n;
  if (n == 0) {
    if (std::ferror(stream_)) read_error_ = errno != 0 ? errno : EIO;
    return false;
  }
  // The end met after these bytes is the end: a terminal's Ctrl-D is said once, and a
  // read past it would wait for more.
  if (std::feof(stream_)) at_end_ = true;
  if (refill_watch_) refill_watch_(refill_watch_context_);
  return true;
}

int PlotInput::get_slow() {
  if (next_ == end_ && !refill()) {
    at_end_ = true;
    return end_of_input;
  }
  const unsigned char c = *next_++;
  if (c == kCtrlZ) {
    // Ctrl-Z ends the input for good, whatever follows it.
    at_end_ = true;
    next_ = end_;
    return end_of_input;
  }
  if (c == '\r') {
    // The LF of a CR LF pair may be the first byte of the next buffer.
    if (next_ == end_ && !refill()) {
      at_end_ = true;
      return '\r';
    }
    if (*next_ == '\n') {
      ++next_;
      return '\n';
    }
    return '\r';
  }
  return c;
}

uint64_t PlotInput::skip_raw(uint64_t count) {
  uint64_t skipped = 0;
  if (count > 0 && pushed_back_ != kNone) {
    pushed_back_ = kNone;
    ++skipped;
  }
  while (skipped < count) {
    if (next_ == end_ && !refill()) {
      at_end_ = true;
      break;
    }
    const uint64_t n = std::min(static_cast<uint64_t>(end_ - next_), count - skipped);
    next_ += n;
    skipped += n;
  }
  return skipped;
}

int PlotInput::skip_raw_to(unsigned char a, unsigned char b) {
  if (pushed_back_ != kNone) {
    const int c = pushed_back_;
    pushed_back_ = kNone;
    if (c == a || c == b) return c;
  }
  for (;;) {
    if (next_ == end_ && !refill()) {
      at_end_ = true;
      return end_of_input;
    }
    const unsigned char* p = next_;
    while (p < end_ && *p != a && *p != b) ++p;
    if (p < end_) {
      next_ = p + 1;
      return *p;
    }
    next_ = end_;
  }
}

void PlotInput::stop() {
  at_end_ = true;
  next_ = end_;
  pushed_back_ = kNone;
}

int PlotInput::close() {
  int status = read_error_ != 0 ? EOF : 0;
  if (stream_ && owns_stream_ && std::fclose(stream_) != 0) status = EOF;
  stream_ = nullptr;
  at_end_ = true;
  next_ = end_;
  pushed_back_ = kNone;
  return status;
}

}  // namespace penscope
