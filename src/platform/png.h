// The PNG encoder: indexed pictures of the screen, and the deflater made for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/surface.h"

namespace penscope {

// A zlib stream (the data of a PNG's IDAT chunks) made for pictures, several times faster
// than searching for matches: runs of one byte become matches one byte back, every other
// byte a literal, each block with Huffman codes of its own (deflate.cpp).
class PictureDeflater {
 public:
  // The compressed bytes are appended to `out`, which the caller may empty at any time.
  explicit PictureDeflater(std::vector<uint8_t>& out);
  void add(const uint8_t* data, size_t size);
  void finish();  // the last block and the checksum; nothing may be added after it

 private:
  void put_bits(uint32_t value, int count);
  void flush_pending();
  void literal(uint8_t byte);
  void end_run();
  void write_block();

  std::vector<uint8_t>& out_;
  uint64_t bits_ = 0;
  int bit_count_ = 0;
  uint8_t pending_[4096];  // whole bytes on their way to out_
  size_t pending_size_ = 0;
  uint32_t adler_ = 1;
  // The block so far: a literal byte, or 256 + the length of a match one byte back.
  std::unique_ptr<uint16_t[]> tokens_;
  size_t token_count_ = 0;
  uint32_t literal_counts_[286] = {};
  uint8_t previous_ = 0;
  bool started_ = false;
  int run_ = 0;  // bytes equal to previous_ since it was last written
};

// Writes one surface as an indexed PNG with the mode's palette and pixel aspect.
// Returns an empty string on success, otherwise the reason.
std::string write_png(const std::string& path, const Surface& surface, const BiosModeInfo& mode);
// ... onto an open stream (standard output), which stays open.
std::string write_png(std::FILE* file, const Surface& surface, const BiosModeInfo& mode);

}  // namespace penscope
