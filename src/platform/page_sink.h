// What shows the screen as pages end: PNG files, a window, a terminal.
#pragma once

#include <cstdint>

#include "platform/surface.h"

namespace penscope {

// Shows the screen where a page ends and where the plot ends: PNG files, a window. It reads
// the surface then and never sits on the pixel path.
class PageSink {
 public:
  virtual ~PageSink() = default;
  // The page just finished, before the screen is cleared for the next one. False ends the
  // run: the sink cannot take more pages and has said why.
  virtual bool page_finished(const Surface& surface, uint8_t bios_mode) = 0;
  // The screen as the plot left it. False: it could not be shown (the sink has said why).
  virtual bool plot_finished(const Surface& surface, uint8_t bios_mode) = 0;
  // The screen while it is being drawn, offered every few thousand instructions; a sink
  // that shows it live decides how often it looks. False ends the run (the viewer quit).
  virtual bool drawing(const Surface&, uint8_t /*bios_mode*/) { return true; }
};

}  // namespace penscope
