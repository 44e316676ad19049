// PNG files read back through libpng, a decoder of their own, so that what penscope writes
// is checked by a program that did not write it.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace penscope::testing {

// What a PNG file holds, read back through libpng.
struct PngImage {
  bool ok = false;
  uint32_t width = 0, height = 0;
  int bit_depth = 0, colour_type = -1;
  std::vector<png_color> palette;
  bool has_phys = false;
  uint32_t phys_x = 0, phys_y = 0;
  int phys_unit = -1;
  std::vector<uint8_t> pixels;  // one byte per pixel
};

inline PngImage read_png(const std::string& path) {
  PngImage image;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return image;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    image.ok = false;
    return image;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  image.bit_depth = png_get_bit_depth(png, info);
  image.colour_type = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &palette, &entries)) image.palette.assign(palette, palette + entries);
  png_uint_32 px = 0, py = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &px, &py, &unit)) {
    image.has_phys = true;
    image.phys_x = px;
    image.phys_y = py;
    image.phys_unit = unit;
  }
  png_set_packing(png);
  png_read_update_info(png, info);
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (uint32_t y = 0; y < image.height; ++y) png_read_row(png, image.pixels.data() + y * image.width, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  image.ok = true;
  return image;
}

}  // namespace penscope::testing
