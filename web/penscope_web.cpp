// The web build's entry: one call previews one plot file with the command line's own
// options, and hands each page to the script as it is made, so the module's memory holds
// one page at a time whatever the plot.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/page_files.h"
#include "platform/pc.h"
#include "platform/png.h"

namespace {

// Copies the page out of the module's memory into the script's list of pages.
EM_JS(void, hand_page_to_script,
      (int width, int height, const uint8_t* palette, int colours, const uint8_t* pixels, int phys_x, int phys_y),
      {
        Module["penscopePage"]({
          width : width,
          height : height,
          palette : HEAPU8.slice(palette, palette + 3 * colours),
          pixels : HEAPU8.slice(pixels, pixels + width * height),
          aspect : {x : phys_x, y : phys_y}
        });
      });

// The smallest PNG bit depth that holds `highest` as a colour index.
int png_bit_depth(int highest) { return highest < 2 ? 1 : highest < 4 ? 2 : highest < 16 ? 4 : 8; }

class ScriptPages final : public penscope::PageReceiver {
 public:
  void take_page(const penscope::Surface& surface, const penscope::BiosModeInfo& mode) override {
    // The palette of the page's PNG file: room for the mode's colours and for every value
    // on the surface, whose bits an OR of them all holds.
    uint8_t values = 0;
    for (uint8_t value : surface.pixels()) values |= value;
    const int colours = 1 << std::max(png_bit_depth(values), png_bit_depth(mode.palette_size - 1));
    hand_page_to_script(surface.width(), surface.height(), &mode.palette[0][0], colours, surface.pixels().data(),
                        static_cast<int>(mode.phys_x), static_cast<int>(mode.phys_y));
  }
};

}  // namespace

// `args`: `count` arguments, each ended by a NUL, the program's name first; the plot file
// is among them. Returns the exit status; the messages go to standard output and error.
extern "C" EMSCRIPTEN_KEEPALIVE int penscope_render(const char* args, int count) {
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) {
    words.emplace_back(args);
    args += words.back().size() + 1;
  }
  ScriptPages pages;
  const int status = penscope::penscope_main(words, nullptr, &pages);
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}

// A page as the command line's PNG file, made by the same encoder into /page.png of the
// module's own file system: `colours` r,g,b triples in `palette`, one index a pixel.
// Returns 0, or 1 when it cannot be made.
extern "C" EMSCRIPTEN_KEEPALIVE int penscope_write_png(int width, int height, const uint8_t* pixels,
                                                        const uint8_t* palette, int colours, int phys_x, int phys_y) {
  if (width <= 0 || height <= 0 || colours < 1 || colours > 256) return 1;
  penscope::Surface surface;
  surface.reset(width, height);
  std::copy(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height), surface.grid().data);
  uint8_t table[256][3] = {};
  std::copy(palette, palette + 3 * colours, &table[0][0]);
  const penscope::BiosModeInfo mode{0, width, height, colours, table, static_cast<uint32_t>(phys_x),
                                    static_cast<uint32_t>(phys_y)};
  return penscope::write_png("/page.png", surface, mode).empty() ? 0 : 1;
}
