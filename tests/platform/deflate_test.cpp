// The picture compressor, checked by zlib's own decoder: every stream must inflate to the
// bytes given, whatever their runs, and a blank screen must come out small.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/png.h"

namespace penscope {
namespace {

// Compresses `data`, handed over in pieces of `piece` bytes.
std::vector<uint8_t> deflated(const std::vector<uint8_t>& data, size_t piece) {
  std::vector<uint8_t> out;
  PictureDeflater d(out);
  for (size_t at = 0; at < data.size(); at += piece) d.add(data.data() + at, std::min(piece, data.size() - at));
  d.finish();
  return out;
}

::testing::AssertionResult inflates_to(const std::vector<uint8_t>& stream, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> back(data.size() + 16);
  uLongf size = back.size();
  const int status = uncompress(back.data(), &size, stream.data(), stream.size());
  if (status != Z_OK) return ::testing::AssertionFailure() << "zlib status " << status;
  back.resize(size);
  if (back != data) return ::testing::AssertionFailure() << "inflated " << size << " bytes that differ";
  return ::testing::AssertionSuccess();
}

std::vector<uint8_t> noise(size_t size, uint32_t seed) {
  std::vector<uint8_t> v(size);
  for (uint8_t& b : v) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return v;
}

TEST(PictureDeflater, EveryStreamInflatesToWhatWasGiven) {
  struct Case {
    std::string name;
    std::vector<uint8_t> data;
  };
  std::vector<Case> cases = {
      {"nothing", {}},
      {"one byte", {42}},
      {"two equal bytes", {7, 7}},
      {"a run of every short length", {}},
      {"one long run", std::vector<uint8_t>(100000, 0)},
      {"a run of exactly 259 after a byte", std::vector<uint8_t>(260, 9)},
      {"every byte value", {}},
      {"noise across many blocks", noise(400000, 1)},
      {"a screen: rows of zeros with a few dots", std::vector<uint8_t>(2001 * 300, 0)},
  };
  for (int len = 1; len <= 300; ++len)
    for (int k = 0; k < len; ++k) cases[3].data.push_back(static_cast<uint8_t>(len % 5));
  for (int v = 0; v < 256; ++v) cases[6].data.push_back(static_cast<uint8_t>(v));
  for (size_t i = 0; i < cases[8].data.size(); i += 997) cases[8].data[i] = static_cast<uint8_t>(i % 16 * 17);

  for (const Case& c : cases)
    for (size_t piece : {size_t{1}, size_t{7}, size_t{2001}, size_t{1} << 20})
      EXPECT_TRUE(inflates_to(deflated(c.data, piece), c.data)) << c.name << ", pieces of " << piece;
}

TEST(PictureDeflater, ABlankScreenComesOutSmall) {
  // A 4000 x 3000 screen at four bits a pixel: 3000 rows of a filter byte and 2000 zeros.
  const std::vector<uint8_t> row(2001, 0);
  std::vector<uint8_t> out;
  PictureDeflater d(out);
  for (int y = 0; y < 3000; ++y) d.add(row.data(), row.size());
  d.finish();
  EXPECT_LT(out.size(), 6003000u / 200);
  std::vector<uint8_t> all(2001 * 3000, 0);
  EXPECT_TRUE(inflates_to(out, all));
}

}  // namespace
}  // namespace penscope
