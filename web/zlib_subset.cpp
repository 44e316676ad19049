// zlib's checksums, for the web build's PNG pages; its compression is not needed there
// (the desktop window's page history, the one user, never opens in a browser) and fails.
#include <array>
#include <cstdint>

#include "zlib.h"

namespace {

constexpr std::array<uint32_t, 256> crc_table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = crc_table();

}  // namespace

uLong crc32(uLong crc, const Bytef* data, uInt size) {
  if (!data) return 0;
  uint32_t c = static_cast<uint32_t>(crc) ^ 0xFFFFFFFFu;
  for (uInt i = 0; i < size; ++i) c = kCrcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uLong adler32(uLong adler, const Bytef* data, uInt size) {
  if (!data) return 1;
  constexpr uint32_t kBase = 65521;
  constexpr uInt kRun = 5552;  // the most bytes before the sums could overflow 32 bits
  uint32_t a = adler & 0xFFFF, b = (adler >> 16) & 0xFFFF;
  while (size > 0) {
    const uInt run = size < kRun ? size : kRun;
    for (uInt i = 0; i < run; ++i) b += a += data[i];
    a %= kBase;
    b %= kBase;
    data += run;
    size -= run;
  }
  return b << 16 | a;
}

int deflateInit2(z_stream*, int, int, int, int, int) { return Z_STREAM_ERROR; }
uLong deflateBound(z_stream*, uLong size) { return size; }
int deflate(z_stream*, int) { return Z_STREAM_ERROR; }
int deflateEnd(z_stream*) { return Z_OK; }
int uncompress(Bytef*, uLongf*, const Bytef*, uLong) { return Z_DATA_ERROR; }
