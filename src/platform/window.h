// The screen in a desktop window: how the emulated screen is sized and letter-boxed in it,
// the pages a run has shown (kept compressed), and the SDL window itself. SDL2 is not
// linked: the first ScreenWindow that opens loads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace penscope {

struct Extent {
  int width = 0, height = 0;
};

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

// The size a screen of width x height pixels shows at on its monitor, in window pixels at
// scale 1: a PC mode fills a 4:3 monitor (640 x 200 shows as 640 x 480); a screen of
// square pixels shows as it is.
Extent display_extent(int width, int height, bool four_by_three);

// The size a window opens at for a picture of `shown` pixels: the largest whole multiple that
// fits the desktop, or, for a picture larger than the desktop, as large as fits with its
// aspect kept. Never larger than the desktop.
Extent initial_window_size(Extent shown, Extent desktop);

// Where the picture goes in a window of the given size: as large as fits with its aspect
// kept, centred, the rest black. Whole multiples are preferred when one fits, so that
// pixels stay sharp.
Box letterbox(Extent shown, Extent window);

// `from` (width x height colour values, row by row) made smaller, to_width x to_height, so
// that thin lines do not vanish: each pixel takes the highest value of the block of `from` it
// stands for, and any ink beats the background (0).
void shrink_keeping_ink(const uint8_t* from, int width, int height, std::vector<uint8_t>& to, int to_width,
                        int to_height);

// The pages of a run, kept compressed: every page costs about what its drawing holds.
// Only the last `limit` pages are kept.
class PageHistory {
 public:
  static constexpr size_t kDefaultLimit = 256;
  explicit PageHistory(size_t limit = kDefaultLimit) : limit_(limit) {}

  void keep(const Surface& surface, uint8_t bios_mode);
  size_t size() const { return pages_.size(); }
  size_t dropped() const { return dropped_; }  // older pages no longer kept
  // Page `index` (0: the oldest kept) into `surface`; false when it cannot be restored.
  bool restore(size_t index, Surface& surface, uint8_t& bios_mode) const;

 private:
  struct Page {
    int width, height;
    uint8_t bios_mode;
    std::vector<uint8_t> packed;
  };
  size_t limit_;
  size_t dropped_ = 0;
  std::deque<Page> pages_;
};

// Why a window did not open: no desktop to open it on, or SDL2 could not be loaded.
enum class WindowFailure { no_display, no_library };

// What the user asked of the window while it was shown. Page Up and Page Down step pages;
// the arrow keys are left to the viewer, which steps pages or pans. A zoom is about
// ScreenWindow::zoom_point(), a drag moves by ScreenWindow::take_drag().
enum class WindowEvent {
  none, proceed, previous_page, next_page, quit,
  zoom_in, zoom_out, whole_page, left, right, up, down, drag, resized,
};

// A point in the window's drawing area, in its pixels from the top-left corner.
struct WindowPoint {
  double x = 0, y = 0;
};

// A desktop window showing a surface in its mode's colours. Refreshing is up to the
// caller, which does it a bounded number of times a second.
class ScreenWindow {
 public:
  // Opens the window; on failure returns null and says which failure and why.
  static std::unique_ptr<ScreenWindow> open(WindowFailure& failure, std::string& error);
  ~ScreenWindow();
  ScreenWindow(const ScreenWindow&) = delete;
  ScreenWindow& operator=(const ScreenWindow&) = delete;

  // Shows the surface with the palette (256 RGB triples) at the given display shape. A new
  // shape sizes the window to fit the desktop; a picture larger than the window is shrunk
  // keeping every line.
  void show(const Surface& surface, const uint8_t (*palette)[3], bool four_by_three);
  // Shows a picture drawn for the window's own pixels (a zoomed view) at one pixel each,
  // leaving the window's size as it is.
  void show_at_window_size(const Surface& surface, const uint8_t (*palette)[3]);
  // The window's drawing area, in pixels.
  Extent output_size() const;
  // Where the last zoom asked for is centred (the pointer for the wheel, the middle for
  // keys), and by how much it zooms in (a key: 2, a notch of the wheel: less).
  WindowPoint zoom_point() const { return zoom_point_; }
  double zoom_step() const { return zoom_step_; }
  // How far the pointer was dragged since the last call.
  WindowPoint take_drag() {
    const WindowPoint moved = drag_;
    drag_ = {};
    return moved;
  }
  void set_title(const std::string& title);
  // Reads the events that arrived; returns the first that asks for something.
  WindowEvent poll();
  // Waits up to `milliseconds` for an event that asks for something.
  WindowEvent wait(int milliseconds);
  // Milliseconds since the window opened.
  uint32_t ticks() const;

 private:
  struct Sdl;
  explicit ScreenWindow(std::unique_ptr<Sdl> sdl);
  void take(const Surface& surface, const uint8_t (*palette)[3]);
  void fit_to_desktop(Extent shown);
  void upload();
  void present();
  WindowEvent translate(const void* sdl_event);

  std::unique_ptr<Sdl> sdl_;
  Extent shown_;       // the picture's shape in the window
  Extent page_shape_;  // the shape of the last page shown whole, which sized the window
  bool sized_ = false;
  WindowPoint zoom_point_;
  double zoom_step_ = 2;
  WindowPoint drag_;
};

}  // namespace penscope
