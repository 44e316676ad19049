// The screen as PNG files: indexed colour, the pixel values as they are, the mode's palette.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace penscope {
namespace {

// What a failed write leaves for the caller. Plain data: libpng leaves through longjmp,
// which must not skip destructors.
struct PngFailure {
  char reason[256];
};

void fail_with(PngFailure& failure, const char* reason) {
  std::snprintf(failure.reason, sizeof failure.reason, "%s", reason);
}

void on_png_error(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  if (failure->reason[0] == '\0') fail_with(*failure, message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

struct PngSink {
  std::FILE* file;
  PngFailure* failure;
};

// The file's own write and flush, so that the system's reason (disk full, ...) is kept.
void write_bytes(png_structp png, png_bytep data, size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, sink->file) != length) {
    fail_with(*sink->failure, std::strerror(errno));
    png_error(png, "write failed");
  }
}

void flush_bytes(png_structp png) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (std::fflush(sink->file) != 0) {
    fail_with(*sink->failure, std::strerror(errno));
    png_error(png, "write failed");
  }
}

int bit_depth_holding(int highest) { return highest < 2 ? 1 : highest < 4 ? 2 : highest < 16 ? 4 : 8; }

// The smallest PNG bit depth whose palette holds all the mode's colours and every value on
// the surface, so a blank page still carries the mode's whole palette.
int bit_depth_for(const Surface& surface, const BiosModeInfo& mode) {
  uint8_t highest = 0;
  for (uint8_t v : surface.pixels())
    if (v > highest) highest = v;
  return std::max(bit_depth_holding(highest), bit_depth_holding(mode.palette_size - 1));
}

// Returns false with failure filled in. Holds nothing with a destructor across setjmp.
bool encode(std::FILE* file, const Surface& surface, const BiosModeInfo& mode, PngFailure& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
  if (!png) {
    fail_with(failure, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    fail_with(failure, "out of memory");
    return false;
  }
  PngSink sink{file, &failure};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, write_bytes, flush_bytes);

  const int depth = bit_depth_for(surface, mode);
  png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width()), static_cast<png_uint_32>(surface.height()),
               depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  const int entries = 1 << depth;
  for (int v = 0; v < entries; ++v) palette[v] = {mode.palette[v][0], mode.palette[v][1], mode.palette[v][2]};
  png_set_PLTE(png, info, palette, entries);
  if (mode.phys_x != mode.phys_y) png_set_pHYs(png, info, mode.phys_x, mode.phys_y, PNG_RESOLUTION_UNKNOWN);

  png_write_info(png, info);
  png_set_packing(png);  // rows go in one byte per pixel; libpng packs them to the depth
  const uint8_t* row = surface.pixels().data();
  for (int y = 0; y < surface.height(); ++y, row += surface.width()) png_write_row(png, row);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string write_png(const std::string& path, const Surface& surface, const BiosModeInfo& mode) {
  if (surface.width() <= 0 || surface.height() <= 0) return "no video mode set, nothing to write";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return std::strerror(errno);
  struct stat st {};
  const bool regular = fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode);

  PngFailure failure{};
  bool ok = encode(file, surface, mode, failure);
  if (std::fclose(file) != 0 && ok) {
    fail_with(failure, std::strerror(errno));
    ok = false;
  }
  if (ok) return {};
  // A half-written picture is worse than none. Only a regular file is removed: never a
  // device such as /dev/full.
  if (regular) unlink(path.c_str());
  return failure.reason[0] ? failure.reason : "unknown error";
}

std::string write_png(std::FILE* file, const Surface& surface, const BiosModeInfo& mode) {
  if (surface.width() <= 0 || surface.height() <= 0) return "no video mode set, nothing to write";
  PngFailure failure{};
  if (!encode(file, surface, mode, failure)) return failure.reason[0] ? failure.reason : "unknown error";
  // The picture must have left the buffer before we call it written.
  if (std::fflush(file) != 0) return std::strerror(errno);
  return {};
}

}  // namespace penscope
