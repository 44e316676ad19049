// The screen as PNG files: indexed colour, the pixel values as they are, the mode's palette.
#include <zlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/png.h"
#include "platform/surface.h"

namespace penscope {
namespace {

int bit_depth_holding(int highest) { return highest < 2 ? 1 : highest < 4 ? 2 : highest < 16 ? 4 : 8; }

// The smallest PNG bit depth whose palette holds all the mode's colours and every value on
// the surface, so a blank page still carries the mode's whole palette. The depth depends
// only on the highest bit set in any value, which an OR of them all has too.
int bit_depth_for(const Surface& surface, const BiosModeInfo& mode) {
  const std::vector<uint8_t>& pixels = surface.pixels();
  uint64_t words = 0;  // eight pixels at a time
  size_t i = 0;
  for (; i + 8 <= pixels.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, pixels.data() + i, 8);
    words |= w;
  }
  uint8_t bits = 0;
  for (int k = 0; k < 8; ++k) bits |= static_cast<uint8_t>(words >> (8 * k));
  for (; i < pixels.size(); ++i) bits |= pixels[i];
  return std::max(bit_depth_holding(bits), bit_depth_holding(mode.palette_size - 1));
}

// One row of one-byte pixels packed to `depth` bits each, the leftmost pixel in the high bits.
void pack_row(const uint8_t* pixels, int width, int depth, uint8_t* out) {
  if (depth == 8) {
    std::copy(pixels, pixels + width, out);
    return;
  }
  const int per_byte = 8 / depth;
  const int whole = width / per_byte;
  const unsigned mask = (1u << depth) - 1;
  if (depth == 4) {
    int i = 0;
    // Eight pixels at a time: pairs joined into 16-bit lanes, the lanes' low bytes gathered.
    for (; i + 4 <= whole; i += 4) {
      uint64_t w;
      std::memcpy(&w, pixels + 2 * i, 8);
      w &= 0x0F0F0F0F0F0F0F0Full;
      w = (w << 4 | w >> 8) & 0x00FF00FF00FF00FFull;
      w = (w | w >> 8) & 0x0000FFFF0000FFFFull;
      w = (w | w >> 16) & 0xFFFFFFFFull;
      for (int k = 0; k < 4; ++k) out[i + k] = static_cast<uint8_t>(w >> (8 * k));
    }
    for (; i < whole; ++i) out[i] = static_cast<uint8_t>((pixels[2 * i] & mask) << 4 | (pixels[2 * i + 1] & mask));
  } else {
    for (int i = 0; i < whole; ++i) {
      unsigned byte = 0;
      for (int k = 0; k < per_byte; ++k) byte = byte << depth | (pixels[i * per_byte + k] & mask);
      out[i] = static_cast<uint8_t>(byte);
    }
  }
  if (whole * per_byte < width) {  // the last byte's unused low bits are 0
    unsigned byte = 0;
    for (int k = 0; k < per_byte; ++k) {
      const int x = whole * per_byte + k;
      byte = byte << depth | (x < width ? pixels[x] & mask : 0);
    }
    out[whole] = static_cast<uint8_t>(byte);
  }
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Writes the chunks of one PNG file; the first failed write is kept as the reason.
class PngFile {
 public:
  explicit PngFile(std::FILE* file) : file_(file) {}

  void signature() {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    write(kSignature, sizeof kSignature);
  }

  void chunk(const char type[5], const std::vector<uint8_t>& data) {
    std::vector<uint8_t> head;
    put_u32(head, static_cast<uint32_t>(data.size()));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));  // null data restarts it
    std::vector<uint8_t> tail;
    put_u32(tail, static_cast<uint32_t>(crc));
    write(head.data(), head.size());
    write(data.data(), data.size());
    write(tail.data(), tail.size());
  }

  bool failed() const { return !reason_.empty(); }
  const std::string& reason() const { return reason_; }

 private:
  void write(const uint8_t* data, size_t size) {
    if (failed() || size == 0) return;
    if (std::fwrite(data, 1, size, file_) != size) reason_ = std::strerror(errno);
  }

  std::FILE* file_;
  std::string reason_;
};

// IDAT chunks are written as their compressed data reaches this size.
constexpr size_t kIdatChunkSize = size_t{1} << 16;

// The whole file: header chunks, the rows (each after its filter byte 0, "none")
// compressed into IDAT chunks, the end. Returns the reason of a failure, or empty.
std::string encode(std::FILE* file, const Surface& surface, const BiosModeInfo& mode) {
  const int depth = bit_depth_for(surface, mode);
  PngFile png(file);
  png.signature();

  std::vector<uint8_t> header;
  put_u32(header, static_cast<uint32_t>(surface.width()));
  put_u32(header, static_cast<uint32_t>(surface.height()));
  header.insert(header.end(), {static_cast<uint8_t>(depth), 3, 0, 0, 0});  // palette; deflate; filters; no interlace
  png.chunk("IHDR", header);

  std::vector<uint8_t> palette;
  for (int v = 0; v < 1 << depth; ++v) palette.insert(palette.end(), mode.palette[v], mode.palette[v] + 3);
  png.chunk("PLTE", palette);
  if (mode.phys_x != mode.phys_y) {
    std::vector<uint8_t> phys;
    put_u32(phys, mode.phys_x);
    put_u32(phys, mode.phys_y);
    phys.push_back(0);  // the unit is unknown: only the aspect counts
    png.chunk("pHYs", phys);
  }

  std::vector<uint8_t> row(static_cast<size_t>(surface.width()) * static_cast<size_t>(depth) / 8 + 2);
  std::vector<uint8_t> data;
  PictureDeflater deflater(data);
  const uint8_t* pixels = surface.pixels().data();
  for (int y = 0; y < surface.height() && !png.failed(); ++y, pixels += surface.width()) {
    row[0] = 0;
    pack_row(pixels, surface.width(), depth, row.data() + 1);
    deflater.add(row.data(), (static_cast<size_t>(surface.width()) * static_cast<size_t>(depth) + 7) / 8 + 1);
    if (data.size() >= kIdatChunkSize) {
      png.chunk("IDAT", data);
      data.clear();
    }
  }
  deflater.finish();
  png.chunk("IDAT", data);
  png.chunk("IEND", {});
  return png.reason();
}

}  // namespace

std::string write_png(const std::string& path, const Surface& surface, const BiosModeInfo& mode) {
  if (surface.width() <= 0 || surface.height() <= 0) return "no video mode set, nothing to write";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return std::strerror(errno);
  struct stat st {};
  const bool regular = fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode);

  std::string reason = encode(file, surface, mode);
  if (std::fflush(file) != 0 && reason.empty()) reason = std::strerror(errno);
  if (std::fclose(file) != 0 && reason.empty()) reason = std::strerror(errno);
  if (reason.empty()) return {};
  // A half-written picture is worse than none. Only a regular file is removed: never a
  // device such as /dev/full.
  if (regular) unlink(path.c_str());
  return reason;
}

std::string write_png(std::FILE* file, const Surface& surface, const BiosModeInfo& mode) {
  if (surface.width() <= 0 || surface.height() <= 0) return "no video mode set, nothing to write";
  if (std::string reason = encode(file, surface, mode); !reason.empty()) return reason;
  // The picture must have left the buffer before we call it written.
  if (std::fflush(file) != 0) return std::strerror(errno);
  return {};
}

}  // namespace penscope
