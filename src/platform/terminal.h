// The screen in a text terminal: how a page is sized in character cells, how its colours
// become the terminal's 16, the chafa canvas that turns it into symbols or an image, and
// the keys read from the terminal during pauses. libchafa is not linked: the first
// TerminalScreen that opens loads it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/surface.h"
#include "platform/window.h"

namespace penscope {

// How pictures are drawn: symbols in the terminal's 16 colours, or an image protocol.
// `detect` asks the terminal database which the terminal speaks; iTerm2's protocol is
// only ever detected.
enum class TerminalMode { detect, symbols, sixel, kitty, iterm2 };
// The modes --term=MODE can force, by name.
std::optional<TerminalMode> terminal_mode_from_name(std::string_view name);
const char* terminal_mode_names();  // "symbols, sixel, kitty" for messages and --help

// A terminal's size in character cells, and a cell's size in pixels when the terminal
// tells it (0 when it does not).
struct TerminalSize {
  int columns = 80, rows = 24;
  int cell_width = 0, cell_height = 0;
};
// The size of the terminal on `descriptor`; none when it is not a terminal.
std::optional<TerminalSize> terminal_size(int descriptor);
// The size pictures on standard output are made for: its terminal's, else the controlling
// terminal's (output kept to be shown there later), else 80 x 24.
TerminalSize output_terminal_size();

// Rows left free under every picture: one for its caption, one for what follows.
inline constexpr int kTerminalRowsKept = 2;
// A cell is taken as 10 x 20 pixels when the terminal does not say.
inline constexpr int kAssumedCellWidth = 10, kAssumedCellHeight = 20;
// The symbol canvas looks at every cell as 8 x 8 pixels.
inline constexpr int kSymbolCellPixels = 8;

// Where a page goes in the terminal. `cells` is the block of character cells the picture
// takes, each `cell` pixels. `canvas` is the image handed to the canvas: for symbols those
// cells at 8 x 8 pixels each, for an image protocol their pixels (a sixel image is a whole
// number of six-pixel bands high). `picture` is the part of the canvas the page fills,
// from its top left corner; the rest stays transparent.
struct TerminalLayout {
  Extent cells, cell, canvas, picture;
};

// The page, `shown` being its display extent, as large as the terminal allows with that
// aspect kept; kTerminalRowsKept rows stay free below it.
TerminalLayout terminal_layout(TerminalMode mode, Extent shown, const TerminalSize& size);

// The largest extent of `shown`'s aspect that fits in `area`, at least 1 x 1.
Extent fit_extent(Extent shown, Extent area);

// The terminal colour (0-7 normal, 8-15 bright) that shows an RGB colour: the one whose
// place among the 16 PC colours is nearest to it. The 16 colours of a PC screen become the
// 16 of the terminal one for one, so the picture takes the colours of the terminal's theme.
int ansi_colour(const uint8_t rgb[3]);

// The surface scaled to width x height, one colour value a pixel. Where several pixels fall
// on one, any that is not the background (value 0) wins, so thin lines never drop out.
void scale_page(const Surface& surface, int width, int height, std::vector<uint8_t>& out);

// The terminal on standard output, drawn through chafa.
class TerminalScreen {
 public:
  // Detects what the terminal speaks from the environment (or takes the forced mode).
  // Null when libchafa cannot be loaded, and the loader's message in `error`.
  static std::unique_ptr<TerminalScreen> open(TerminalMode mode, std::string& error);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  TerminalMode mode() const { return mode_; }
  // The escape sequences and text that draw the surface at `layout`, in `palette` (256 RGB
  // triples): its RGB colours in an image, the terminal's own 16 in symbols. Leaves the
  // cursor at the start of the line after the picture.
  std::string picture(const Surface& surface, const uint8_t (*palette)[3], const TerminalLayout& layout);

 private:
  struct Chafa;
  TerminalScreen(std::unique_ptr<Chafa> chafa, TerminalMode mode);
  std::string symbols(const uint8_t (*palette)[3], const TerminalLayout& layout);
  std::string image(const uint8_t (*palette)[3], const TerminalLayout& layout);

  std::unique_ptr<Chafa> chafa_;
  TerminalMode mode_;
  std::vector<uint8_t> scaled_;  // the page at the picture's size, one colour value a pixel
  std::vector<uint32_t> rgba_;   // the canvas's pixels
};

// The terminal's keyboard, read during pauses: the controlling terminal in non-canonical
// mode without echo while this object lives. The terminal's own state comes back on every
// way out: here, and in the handlers of the signals that end or stop the program.
class TerminalKeys {
 public:
  // Null when there is no controlling terminal, or penscope is not in its foreground.
  static std::unique_ptr<TerminalKeys> open();
  ~TerminalKeys();
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  // Waits up to `milliseconds` for a key; true when one (or several) came.
  bool wait(int milliseconds);

 private:
  explicit TerminalKeys(int descriptor) : descriptor_(descriptor) {}
  int descriptor_;
};

// While a picture is written to the terminal: a signal that ends the program then closes
// the escape sequence the picture was in, so the terminal is not left inside it.
class PictureWriting {
 public:
  PictureWriting();
  ~PictureWriting();
  PictureWriting(const PictureWriting&) = delete;
  PictureWriting& operator=(const PictureWriting&) = delete;
};

}  // namespace penscope
