#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "platform/pc.h"
#include "platform/png.h"
#include "platform/surface.h"
#include "support/png_reading.h"
#include "support/test_support.h"

namespace penscope {
namespace {

using testing::exists;
using testing::PngImage;
using testing::read_png;

class PngTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }
  std::string at(const std::string& name) const { return folder_.at(name); }
  testing::TemporaryFolder folder_;
};

// A screen of the mode's size with a few values drawn.
Surface screen(uint8_t mode, std::initializer_list<std::tuple<int, int, uint8_t>> dots) {
  PcPlatform pc;
  pc.set_video_mode(mode);
  Surface s = pc.surface();
  for (const auto& [x, y, v] : dots) s.write_pixel(x, y, v);
  return s;
}

TEST_F(PngTest, ReadsBackSizeDepthPaletteAspectAndPixels) {
  const struct {
    uint8_t mode;
    uint8_t highest;  // drawn at the far corner
    int bit_depth;
    uint32_t phys_x, phys_y;  // 0: no pHYs, pixels are square
  } cases[] = {
      {0x12, 15, 4, 0, 0},  {0x12, 9, 4, 0, 0},   {0x11, 2, 2, 0, 0},   {0x06, 1, 1, 12, 5},
      {0x04, 3, 2, 6, 5},   {0x10, 15, 4, 48, 35}, {0x0F, 2, 2, 48, 35}, {0x48, 1, 1, 6, 5},
      {0x00, 1, 1, 45, 29}, {0x13, 200, 8, 6, 5},  {0x12, 0, 4, 0, 0},  {0x06, 0, 1, 12, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " highest " << int(c.highest));
    const BiosModeInfo& mode = bios_mode_info(c.mode);
    const Surface s = screen(c.mode, {{0, 0, static_cast<uint8_t>(1 < c.highest ? 1 : c.highest)}, {mode.width - 1, mode.height - 1, c.highest}});
    const std::string path = at("page.png");
    ASSERT_EQ(write_png(path, s, mode), "");
    const PngImage image = read_png(path);
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.width, static_cast<uint32_t>(mode.width));
    EXPECT_EQ(image.height, static_cast<uint32_t>(mode.height));
    EXPECT_EQ(image.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(image.bit_depth, c.bit_depth);
    ASSERT_EQ(image.palette.size(), size_t{1} << c.bit_depth);
    for (size_t v = 0; v < image.palette.size(); ++v) {
      EXPECT_EQ(image.palette[v].red, mode.palette[v][0]);
      EXPECT_EQ(image.palette[v].green, mode.palette[v][1]);
      EXPECT_EQ(image.palette[v].blue, mode.palette[v][2]);
    }
    EXPECT_EQ(image.has_phys, c.phys_x != 0);
    if (image.has_phys) {
      EXPECT_EQ(image.phys_x, c.phys_x);
      EXPECT_EQ(image.phys_y, c.phys_y);
      EXPECT_EQ(image.phys_unit, PNG_RESOLUTION_UNKNOWN);
    }
    EXPECT_EQ(image.pixels, s.pixels());
  }
}

// Rows of every width against every depth: a row's last byte holds fewer pixels than fit,
// and every pixel, noise included, reads back as written.
TEST_F(PngTest, EveryWidthAtEveryDepth) {
  uint32_t seed = 7;
  for (const uint8_t mode : {0x06, 0x04, 0x12, 0x13})
    for (const int width : {1, 2, 3, 5, 7, 8, 9, 13, 17, 64, 101}) {
      SCOPED_TRACE(::testing::Message() << "mode " << int(mode) << " width " << width);
      const BiosModeInfo& info = bios_mode_info(mode);
      Surface s;
      s.reset(width, 5);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < width; ++x) {
          seed = seed * 1664525u + 1013904223u;
          s.write_pixel(x, y, static_cast<uint8_t>((seed >> 24) % info.palette_size));
        }
      ASSERT_EQ(write_png(at("w.png"), s, info), "");
      const PngImage image = read_png(at("w.png"));
      ASSERT_TRUE(image.ok);
      EXPECT_EQ(image.pixels, s.pixels());
    }
}

TEST_F(PngTest, SixteenColourPaletteIsTheStandardOne) {
  const Surface s = screen(0x12, {{5, 5, 15}});
  ASSERT_EQ(write_png(at("p.png"), s, bios_mode_info(0x12)), "");
  const PngImage image = read_png(at("p.png"));
  ASSERT_EQ(image.palette.size(), 16u);
  const png_color black = image.palette[0], blue = image.palette[1], brown = image.palette[6],
                  white = image.palette[15];
  EXPECT_EQ(black.red + black.green + black.blue, 0);
  EXPECT_EQ(blue.blue, 0xAA);
  EXPECT_EQ(blue.red, 0);
  EXPECT_EQ(brown.red, 0xAA);
  EXPECT_EQ(brown.green, 0x55);
  EXPECT_EQ(white.red & white.green & white.blue, 0xFF);
}

TEST_F(PngTest, FailuresAreReportedNeverSuccess) {
  const Surface s = screen(0x12, {{1, 1, 3}});
  const BiosModeInfo& mode = bios_mode_info(0x12);
  EXPECT_EQ(write_png(at("no-such-folder/x.png"), s, mode), "No such file or directory");
  EXPECT_EQ(write_png("/dev/null/x.png", s, mode), "Not a directory");
  EXPECT_EQ(write_png(folder_.path(), s, mode), "Is a directory");
  // A full disk fails on the data, not on opening; the device itself stays.
  EXPECT_EQ(write_png("/dev/full", s, mode), "No space left on device");
  EXPECT_TRUE(exists("/dev/full"));
  Surface empty;
  EXPECT_NE(write_png(at("empty.png"), empty, mode), "");
  EXPECT_FALSE(exists(at("empty.png")));
}

TEST_F(PngTest, AnOpenStreamTakesThePictureAndStaysOpen) {
  const Surface s = screen(0x12, {{3, 4, 9}});
  std::FILE* file = std::fopen(at("stream.png").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(write_png(file, s, bios_mode_info(0x12)), "");
  EXPECT_EQ(std::fputc('x', file), 'x');  // still open, and the picture already flushed
  const PngImage before_close = read_png(at("stream.png"));
  std::fclose(file);
  ASSERT_TRUE(before_close.ok);
  EXPECT_EQ(before_close.pixels, s.pixels());

  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(write_png(full, s, bios_mode_info(0x12)), "No space left on device");
  std::fclose(full);
}

}  // namespace
}  // namespace penscope
