// The terminal's arithmetic: its size, where a page goes in it, its colours and the page
// scaled to the canvas. Plain code, no chafa and no terminal.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/pc.h"
#include "platform/terminal.h"

namespace penscope {
namespace {

struct NamedMode {
  const char* name;
  TerminalMode mode;
};
constexpr NamedMode kForcedModes[] = {
    {"symbols", TerminalMode::symbols},
    {"sixel", TerminalMode::sixel},
    {"kitty", TerminalMode::kitty},
};

// The 16-colour VGA mode shows the 16 PC colours as its first 16 values.
constexpr uint8_t kSixteenColourMode = 0x12;

int64_t round_div(int64_t numerator, int64_t denominator) { return (2 * numerator + denominator) / (2 * denominator); }

int sixel_bands(int height) { return height - height % 6; }

}  // namespace

std::optional<TerminalMode> terminal_mode_from_name(std::string_view name) {
  for (const NamedMode& m : kForcedModes)
    if (name == m.name) return m.mode;
  return std::nullopt;
}

const char* terminal_mode_names() { return "symbols, sixel, kitty"; }

std::optional<TerminalSize> terminal_size(int descriptor) {
  winsize ws{};
  if (ioctl(descriptor, TIOCGWINSZ, &ws) != 0) return std::nullopt;
  TerminalSize size;
  if (ws.ws_col > 0 && ws.ws_row > 0) {
    size.columns = ws.ws_col;
    size.rows = ws.ws_row;
    // A pixel size that does not divide into cells of some pixels each says nothing.
    if (ws.ws_xpixel >= ws.ws_col && ws.ws_ypixel >= ws.ws_row) {
      size.cell_width = ws.ws_xpixel / ws.ws_col;
      size.cell_height = ws.ws_ypixel / ws.ws_row;
    }
  }
  return size;
}

TerminalSize output_terminal_size() {
  if (const std::optional<TerminalSize> size = terminal_size(STDOUT_FILENO)) return *size;
  const int descriptor = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return {};
  const std::optional<TerminalSize> size = terminal_size(descriptor);
  close(descriptor);
  return size.value_or(TerminalSize{});
}

Extent fit_extent(Extent shown, Extent area) {
  if (shown.width <= 0 || shown.height <= 0 || area.width <= 0 || area.height <= 0) return {1, 1};
  const int64_t across = int64_t{area.width} * shown.height;
  const int64_t down = int64_t{area.height} * shown.width;
  Extent fit;
  if (across <= down) {
    fit = {area.width, static_cast<int>(across / shown.width)};
  } else {
    fit = {static_cast<int>(down / shown.height), area.height};
  }
  return {std::max(fit.width, 1), std::max(fit.height, 1)};
}

TerminalLayout terminal_layout(TerminalMode mode, Extent shown, const TerminalSize& size) {
  const int columns = std::max(size.columns, 1);
  const int rows = std::max(size.rows - kTerminalRowsKept, 1);
  const bool cell_known = size.cell_width > 0 && size.cell_height > 0;
  TerminalLayout layout;
  if (shown.width <= 0 || shown.height <= 0) shown = {1, 1};

  if (mode == TerminalMode::symbols || mode == TerminalMode::detect) {
    // Cells are twice as high as wide unless the terminal says otherwise.
    const int64_t cell_width = cell_known ? size.cell_width : 1;
    const int64_t cell_height = cell_known ? size.cell_height : 2;
    int64_t width, height;
    if (columns * cell_width * shown.height <= rows * cell_height * shown.width) {
      width = columns;
      height = round_div(columns * cell_width * shown.height, cell_height * shown.width);
    } else {
      height = rows;
      width = round_div(rows * cell_height * shown.width, cell_width * shown.height);
    }
    layout.cells = {static_cast<int>(std::clamp<int64_t>(width, 1, columns)),
                    static_cast<int>(std::clamp<int64_t>(height, 1, rows))};
    layout.cell = {kSymbolCellPixels, kSymbolCellPixels};
    layout.canvas = {layout.cells.width * kSymbolCellPixels, layout.cells.height * kSymbolCellPixels};
    layout.picture = layout.canvas;
    return layout;
  }

  const int cell_width = cell_known ? size.cell_width : kAssumedCellWidth;
  const int cell_height = cell_known ? size.cell_height : kAssumedCellHeight;
  const bool sixel = mode == TerminalMode::sixel;
  layout.cell = {cell_width, cell_height};
  Extent area{columns * cell_width, rows * cell_height};
  if (sixel) area.height = std::max(sixel_bands(area.height), 6);
  layout.picture = fit_extent(shown, area);
  layout.cells = {(layout.picture.width + cell_width - 1) / cell_width,
                  (layout.picture.height + cell_height - 1) / cell_height};
  layout.canvas = {layout.cells.width * cell_width, layout.cells.height * cell_height};
  if (sixel) {
    // The image is the cells' height cut down to whole bands; one more row of cells when
    // that would cut into the picture (there is always room: the area is whole bands).
    if (sixel_bands(layout.canvas.height) < layout.picture.height) {
      ++layout.cells.height;
      layout.canvas.height += cell_height;
    }
    layout.canvas.height = sixel_bands(layout.canvas.height);
  }
  return layout;
}

int ansi_colour(const uint8_t rgb[3]) {
  const BiosModeInfo& vga = bios_mode_info(kSixteenColourMode);
  int nearest = 0;
  int64_t best = -1;
  for (int i = 0; i < 16; ++i) {
    int64_t distance = 0;
    for (int c = 0; c < 3; ++c) {
      const int64_t d = int64_t{rgb[c]} - vga.palette[i][c];
      distance += d * d;
    }
    if (best < 0 || distance < best) {
      best = distance;
      nearest = i;
    }
  }
  // PC colours count blue, green, red upwards; the terminal's red, green, blue.
  return (nearest & 8) | ((nearest & 1) << 2) | (nearest & 2) | ((nearest & 4) >> 2);
}

void scale_page(const Surface& surface, int width, int height, std::vector<uint8_t>& out) {
  out.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const int source_width = surface.width(), source_height = surface.height();
  if (source_width <= 0 || source_height <= 0 || width <= 0 || height <= 0) return;
  // Each target column and row covers the source from where it starts up to where the
  // next one starts, and at least one pixel.
  struct Span {
    int begin, end;
  };
  auto spans = [](int source, int target) {
    std::vector<Span> at(static_cast<size_t>(target));
    for (int i = 0; i < target; ++i) {
      const int begin = static_cast<int>(int64_t{i} * source / target);
      at[static_cast<size_t>(i)] = {begin, std::max(static_cast<int>(int64_t{i + 1} * source / target), begin + 1)};
    }
    return at;
  };
  const std::vector<Span> columns = spans(source_width, width);
  const std::vector<Span> rows = spans(source_height, height);
  const uint8_t* pixels = surface.pixels().data();
  uint8_t* target = out.data();
  for (const Span& row : rows) {
    for (const Span& column : columns) {
      uint8_t value = 0;
      for (int sy = row.begin; sy < row.end && value == 0; ++sy) {
        const uint8_t* line = pixels + static_cast<size_t>(sy) * static_cast<size_t>(source_width);
        for (int sx = column.begin; sx < column.end; ++sx)
          if (line[sx] != 0) {
            value = line[sx];
            break;
          }
      }
      *target++ = value;
    }
  }
}

}  // namespace penscope
