// The web build's entry: one call previews one plot file with the command line's own
// options, and hands each page to the script as it is made, so the module's memory holds
// one page at a time whatever the plot.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"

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

class ScriptPages final : public penscope::PageReceiver {
 public:
  void take_page(const penscope::Surface& surface, const penscope::BiosModeInfo& mode) override {
    // The colours a PNG of the page would carry: the mode's, and any value on the surface.
    uint8_t highest = 0;
    for (uint8_t value : surface.pixels()) highest |= value;
    int colours = mode.palette_size;
    while (colours <= highest) colours *= 2;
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
