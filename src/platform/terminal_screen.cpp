// The chafa canvas. Each picture scales the page itself (so that thin lines survive) to
// exactly the canvas's pixels, which chafa then turns into symbols or an image unscaled.
#include <chafa.h>

#include <algorithm>

#include "platform/shared_library.h"
#include "platform/terminal.h"

// glib 2.76 and later make g_string_free a macro choosing between functions by its
// argument; the table below holds the function itself.
#undef g_string_free

namespace penscope {
namespace {

// Every chafa function the terminal calls, and the glib functions its interface needs
// (found through chafa, which depends on glib): the table below holds one pointer to each.
#define PENSCOPE_CHAFA_FUNCTIONS(F)                                                                      \
  F(chafa_term_db_get_default) F(chafa_term_db_detect) F(chafa_term_db_get_fallback_info)              \
  F(chafa_term_info_have_seq) F(chafa_term_info_supplement) F(chafa_term_info_unref)                   \
  F(chafa_symbol_map_new) F(chafa_symbol_map_add_by_tags) F(chafa_symbol_map_unref)                    \
  F(chafa_canvas_config_new) F(chafa_canvas_config_unref) F(chafa_canvas_config_set_geometry)          \
  F(chafa_canvas_config_set_cell_geometry) F(chafa_canvas_config_set_preprocessing_enabled)            \
  F(chafa_canvas_config_set_dither_mode) F(chafa_canvas_config_set_pixel_mode)                         \
  F(chafa_canvas_config_set_canvas_mode) F(chafa_canvas_config_set_symbol_map)                         \
  F(chafa_canvas_config_set_work_factor) F(chafa_canvas_new) F(chafa_canvas_unref)                     \
  F(chafa_canvas_draw_all_pixels) F(chafa_canvas_print) F(chafa_canvas_get_char_at)                    \
  F(chafa_canvas_get_colors_at) F(g_get_environ) F(g_strfreev) F(g_string_free) F(g_unichar_to_utf8)

struct ChafaFunctions {
#define PENSCOPE_CHAFA_POINTER(name) decltype(&::name) name;
  PENSCOPE_CHAFA_FUNCTIONS(PENSCOPE_CHAFA_POINTER)
#undef PENSCOPE_CHAFA_POINTER
};

// libchafa's functions, looked up once; null when the library or one of them is missing,
// and then the loader's message in `error`.
const ChafaFunctions* chafa_functions(std::string& error) {
  static std::string failure;
  static const ChafaFunctions* const loaded = []() -> const ChafaFunctions* {
    static ChafaFunctions table;
    SharedLibrary library("libchafa.so.0");
#define PENSCOPE_CHAFA_FIND(name) library.find(table.name, #name);
    PENSCOPE_CHAFA_FUNCTIONS(PENSCOPE_CHAFA_FIND)
#undef PENSCOPE_CHAFA_FIND
    failure = library.error();
    return library.complete() ? &table : nullptr;
  }();
  if (!loaded) error = failure;
  return loaded;
}

// Symbols that draw lines and areas well: blocks, box-drawing lines, diagonals, space.
constexpr int kSymbols = CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER | CHAFA_SYMBOL_TAG_DIAGONAL |
                         CHAFA_SYMBOL_TAG_SPACE;

constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16 | 0xFF000000u; }
constexpr uint32_t kInk = rgba(255, 255, 255), kPaper = rgba(0, 0, 0);

int lightness(gint packed_rgb) { return (packed_rgb >> 16 & 0xFF) + (packed_rgb >> 8 & 0xFF) + (packed_rgb & 0xFF); }
constexpr int kHalfLight = 3 * 128;
constexpr gunichar kFullBlock = 0x2588;

ChafaCanvasConfig* new_config(const ChafaFunctions& lib, const TerminalLayout& layout) {
  ChafaCanvasConfig* config = lib.chafa_canvas_config_new();
  lib.chafa_canvas_config_set_geometry(config, layout.cells.width, layout.cells.height);
  lib.chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  lib.chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  return config;
}

// A canvas of `config` (which it takes) holding the pixels, which are exactly its size.
ChafaCanvas* draw(const ChafaFunctions& lib, ChafaCanvasConfig* config, const std::vector<uint32_t>& pixels,
                  Extent size) {
  ChafaCanvas* canvas = lib.chafa_canvas_new(config);
  lib.chafa_canvas_config_unref(config);
  lib.chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED,
                                   reinterpret_cast<const guint8*>(pixels.data()), size.width, size.height,
                                   size.width * 4);
  return canvas;
}

}  // namespace

struct TerminalScreen::Chafa {
  const ChafaFunctions& lib;
  ChafaTermInfo* term = nullptr;
  ChafaSymbolMap* symbols = nullptr;

  explicit Chafa(const ChafaFunctions& functions) : lib(functions) {}
  ~Chafa() {
    if (symbols) lib.chafa_symbol_map_unref(symbols);
    if (term) lib.chafa_term_info_unref(term);
  }
};

std::unique_ptr<TerminalScreen> TerminalScreen::open(TerminalMode mode, std::string& error) {
  const ChafaFunctions* functions = chafa_functions(error);
  if (!functions) return nullptr;
  const ChafaFunctions& lib = *functions;
  auto chafa = std::make_unique<Chafa>(lib);
  ChafaTermDb* db = lib.chafa_term_db_get_default();
  gchar** environment = lib.g_get_environ();
  chafa->term = lib.chafa_term_db_detect(db, environment);
  lib.g_strfreev(environment);
  if (mode == TerminalMode::detect) {
    if (lib.chafa_term_info_have_seq(chafa->term, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
      mode = TerminalMode::kitty;
    else if (lib.chafa_term_info_have_seq(chafa->term, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
      mode = TerminalMode::iterm2;
    else if (lib.chafa_term_info_have_seq(chafa->term, CHAFA_TERM_SEQ_BEGIN_SIXELS))
      mode = TerminalMode::sixel;
    else
      mode = TerminalMode::symbols;
  }
  // A forced mode is written whatever the terminal is known to speak.
  ChafaTermInfo* fallback = lib.chafa_term_db_get_fallback_info(db);
  lib.chafa_term_info_supplement(chafa->term, fallback);
  lib.chafa_term_info_unref(fallback);

  chafa->symbols = lib.chafa_symbol_map_new();
  lib.chafa_symbol_map_add_by_tags(chafa->symbols, static_cast<ChafaSymbolTags>(kSymbols));
  return std::unique_ptr<TerminalScreen>(new TerminalScreen(std::move(chafa), mode));
}

TerminalScreen::TerminalScreen(std::unique_ptr<Chafa> chafa, TerminalMode mode)
    : chafa_(std::move(chafa)), mode_(mode) {}
TerminalScreen::~TerminalScreen() = default;

std::string TerminalScreen::picture(const Surface& surface, const uint8_t (*palette)[3], const TerminalLayout& layout) {
  scale_page(surface, layout.picture.width, layout.picture.height, scaled_);
  return mode_ == TerminalMode::symbols ? symbols(palette, layout) : image(palette, layout);
}

std::string TerminalScreen::image(const uint8_t (*palette)[3], const TerminalLayout& layout) {
  const ChafaFunctions& lib = chafa_->lib;
  uint32_t lookup[256];
  for (int v = 0; v < 256; ++v) lookup[v] = rgba(palette[v][0], palette[v][1], palette[v][2]);
  const Extent canvas = layout.canvas, picture = layout.picture;
  rgba_.assign(static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height), 0);  // transparent
  const uint8_t* in = scaled_.data();
  for (int y = 0; y < picture.height; ++y) {
    uint32_t* out = rgba_.data() + static_cast<size_t>(y) * static_cast<size_t>(canvas.width);
    for (int x = 0; x < picture.width; ++x) out[x] = lookup[*in++];
  }

  ChafaCanvasConfig* config = new_config(lib, layout);
  lib.chafa_canvas_config_set_pixel_mode(config, mode_ == TerminalMode::sixel   ? CHAFA_PIXEL_MODE_SIXELS
                                                 : mode_ == TerminalMode::kitty ? CHAFA_PIXEL_MODE_KITTY
                                                                                : CHAFA_PIXEL_MODE_ITERM2);
  lib.chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
  lib.chafa_canvas_config_set_cell_geometry(config, layout.cell.width, layout.cell.height);
  ChafaCanvas* chafa_canvas = draw(lib, config, rgba_, canvas);
  GString* printed = lib.chafa_canvas_print(chafa_canvas, chafa_->term);
  std::string text(printed->str, printed->len);
  lib.g_string_free(printed, TRUE);
  lib.chafa_canvas_unref(chafa_canvas);
  text += '\n';
  return text;
}

std::string TerminalScreen::symbols(const uint8_t (*palette)[3], const TerminalLayout& layout) {
  const ChafaFunctions& lib = chafa_->lib;
  uint8_t colour[256];
  for (int v = 0; v < 256; ++v) colour[v] = static_cast<uint8_t>(ansi_colour(palette[v]));
  const int background = colour[0];

  // chafa picks each cell's symbol from where the ink is, drawn white on black; the cell's
  // colours are then the page's own: its most frequent ink, on the background.
  const Extent canvas = layout.canvas;
  // A line one pixel wide matches no symbol; grown by a pixel on every side it matches
  // the line symbols and blocks.
  const int width = canvas.width, height = canvas.height;
  rgba_.assign(scaled_.size(), kPaper);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = scaled_.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) {
      if (in[x] == 0) continue;
      for (int dy = std::max(y - 1, 0); dy <= std::min(y + 1, height - 1); ++dy) {
        uint32_t* out = rgba_.data() + static_cast<size_t>(dy) * static_cast<size_t>(width);
        for (int dx = std::max(x - 1, 0); dx <= std::min(x + 1, width - 1); ++dx) out[dx] = kInk;
      }
    }
  }
  ChafaCanvasConfig* config = new_config(lib, layout);
  lib.chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
  lib.chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
  lib.chafa_canvas_config_set_symbol_map(config, chafa_->symbols);
  // Lines and blocks are found as well with a fifth of the symbols tried, at half the time.
  lib.chafa_canvas_config_set_work_factor(config, 0.2F);
  ChafaCanvas* chafa_canvas = draw(lib, config, rgba_, canvas);

  std::string text;
  int shown_fg = -1, shown_bg = -1;
  for (int row = 0; row < layout.cells.height; ++row) {
    for (int column = 0; column < layout.cells.width; ++column) {
      int count[16] = {};
      for (int y = 0; y < kSymbolCellPixels; ++y) {
        const uint8_t* in = scaled_.data() + static_cast<size_t>(row * kSymbolCellPixels + y) * canvas.width +
                            static_cast<size_t>(column) * kSymbolCellPixels;
        for (int x = 0; x < kSymbolCellPixels; ++x)
          if (in[x] != 0) ++count[colour[in[x]]];
      }
      int ink = 0;
      for (int c = 1; c < 16; ++c)
        if (count[c] > count[ink]) ink = c;
      gunichar symbol = lib.chafa_canvas_get_char_at(chafa_canvas, column, row);
      gint chafa_fg = 0, chafa_bg = 0;
      lib.chafa_canvas_get_colors_at(chafa_canvas, column, row, &chafa_fg, &chafa_bg);
      // Which of the symbol's two colours is the ink: the light one, both when both are.
      const bool fg_inked = lightness(chafa_fg) >= kHalfLight, bg_inked = lightness(chafa_bg) >= kHalfLight;
      const bool inverted = fg_inked == bg_inked ? lightness(chafa_fg) < lightness(chafa_bg) : bg_inked;
      if (count[ink] == 0) {
        symbol = ' ';
      } else if (fg_inked && bg_inked) {
        symbol = kFullBlock;
      }
      const int fg = count[ink] == 0 ? shown_fg : inverted && symbol != kFullBlock ? background : ink;
      const int bg = count[ink] > 0 && inverted && symbol != kFullBlock ? ink : background;
      if (fg != shown_fg || bg != shown_bg) {
        text += "\x1b[";
        if (fg >= 0) text += std::to_string(fg < 8 ? 30 + fg : 90 + fg - 8) + ";";
        text += std::to_string(bg < 8 ? 40 + bg : 100 + bg - 8) + "m";
        shown_fg = fg;
        shown_bg = bg;
      }
      char utf8[8];
      text.append(utf8, static_cast<size_t>(lib.g_unichar_to_utf8(symbol, utf8)));
    }
    text += "\x1b[0m\n";
    shown_fg = shown_bg = -1;
  }
  lib.chafa_canvas_unref(chafa_canvas);
  return text;
}

}  // namespace penscope
