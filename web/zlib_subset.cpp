// zlib's checksums and a zlib stream of stored blocks (RFC 1950, RFC 1951), for the web
// build. Only the page history of the desktop window, which the browser never opens,
// compresses; PNG pages take the checksums.
#include <array>
#include <cstdint>
#include <cstring>

#include "zlib.h"

namespace {

constexpr uLong kStoredBlock = 65535;  // the most bytes a stored block holds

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

uLong compressBound(uLong size) { return 2 + (size / kStoredBlock + 1) * 5 + size + 4; }

int compress2(Bytef* out, uLongf* out_size, const Bytef* in, uLong in_size, int /*level*/) {
  if (*out_size < compressBound(in_size)) return Z_BUF_ERROR;
  Bytef* at = out;
  *at++ = 0x78;  // deflate, 32 KiB window
  *at++ = 0x01;  // a multiple of 31 with the byte before
  uLong left = in_size;
  do {
    const uLong n = left < kStoredBlock ? left : kStoredBlock;
    left -= n;
    *at++ = left == 0 ? 1 : 0;  // the last block's flag; type 00, stored
    const Bytef length[4] = {static_cast<Bytef>(n), static_cast<Bytef>(n >> 8), static_cast<Bytef>(~n),
                             static_cast<Bytef>(~n >> 8)};
    std::memcpy(at, length, 4);
    std::memcpy(at + 4, in, n);
    at += 4 + n;
    in += n;
  } while (left > 0);
  const uLong sum = adler32(adler32(0, nullptr, 0), in - in_size, static_cast<uInt>(in_size));
  for (int shift = 24; shift >= 0; shift -= 8) *at++ = static_cast<Bytef>(sum >> shift);
  *out_size = static_cast<uLongf>(at - out);
  return Z_OK;
}

// Reads back what compress2 wrote; anything else is a data error.
int uncompress(Bytef* out, uLongf* out_size, const Bytef* in, uLong in_size) {
  const Bytef* end = in + in_size;
  if (in_size < 2 || in[0] != 0x78) return Z_DATA_ERROR;
  in += 2;
  uLong written = 0;
  for (bool last = false; !last;) {
    if (end - in < 5 || (in[0] & 0x06) != 0) return Z_DATA_ERROR;
    last = in[0] & 1;
    const uLong n = in[1] | in[2] << 8;
    if ((n ^ (in[3] | in[4] << 8)) != 0xFFFF || static_cast<uLong>(end - in - 5) < n) return Z_DATA_ERROR;
    if (*out_size - written < n) return Z_BUF_ERROR;
    std::memcpy(out + written, in + 5, n);
    written += n;
    in += 5 + n;
  }
  if (end - in < 4) return Z_DATA_ERROR;
  const uLong sum = adler32(adler32(0, nullptr, 0), out, static_cast<uInt>(written));
  if ((static_cast<uLong>(in[0]) << 24 | in[1] << 16 | in[2] << 8 | in[3]) != sum) return Z_DATA_ERROR;
  *out_size = written;
  return Z_OK;
}
