// The raster room: the one place that writes pixels. The kernel hands it lines in whole
// pixels (dev_line), paths of strokes inside the clip (DirectWalk) and spans of fills
// (paint_span, solid_span); what follows is the state and the inline loops behind them,
// seen by the kernel's own files only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/raster/pixel_walk.h"

namespace penscope {

// Scratch space of the scanline fill, kept between fills so that filling allocates only
// when a polygon is larger than any before it.
struct FillScratch {
  struct Edge {
    double x_low, y_low, slope;  // from the lower end: x = x_low + (row - y_low) * slope
    int first_row, end_row;      // rows first_row <= r < end_row
    int winding;
  };
  struct Crossing {
    int column;
    int winding;
  };
  std::vector<Edge> edges;
  std::vector<Edge> sorted;
  std::vector<int> row_start;  // bucket of edges by first row
  std::vector<int> active;
  std::vector<Crossing> crossings;
  std::vector<int> delta;
  std::vector<PixelPoint> points;
  std::vector<size_t> ring_ends;
};

// The end of the last wide line, whose cap waits: the next line may join it instead.
struct PendingCap {
  bool waiting = false;
  PixelPoint end;
  double ux = 0, uy = 0;        // its direction, in pen units (the pen a unit circle)
  double radius_x = 0, radius_y = 0;  // pixels
  int16_t colour = 0;
  LineAttributes attributes;
};

// What a fill paints its pixels with, as far as painting again can tell: two fills of the
// same pixels with equal keys leave the same bytes.
struct PaintKey {
  FillPaint::Kind kind = FillPaint::Kind::solid;
  uint8_t ink = 0;
  int level = 0;
  uint64_t pattern = 0;  // the pattern's size and cells, hashed
  int anchor_column = 0, anchor_row = 0;
  bool operator==(const PaintKey&) const = default;
};

// Painting is plain stores, so painting the same thing again changes nothing. Since the last
// write it cannot vouch for, the kernel remembers the fills it made in one paint (each by a
// hash of what it painted) and whether one of them covered the whole clip box: a fill that
// repeats one of them, or any fill in that paint once the box is covered, is skipped. A plot
// that repeats a page-sized fill, or draws with a pen wider than the paper, then costs one
// fill, not one per repetition. (bench/hostile-plots: a solid fill of the whole page drawn
// 290 times over, RA under FT 1 at --size=4000x3000, takes 0.03 s of processor time with
// the memo and 0.27 s without.)
struct RepaintMemo {
  static constexpr int kOps = 16;
  bool valid = false;
  PaintKey key;
  int solid_ink = -1;  // key.ink for a solid key, else -1: a write in this ink keeps the memo
  const Surface* surface = nullptr;
  uint64_t surface_resets = 0;
  int left = 0, right = 0, bottom = 0, top = 0;  // the clip box the fills were clipped to
  bool covers_box = false;
  uint64_t ops[kOps] = {};
  int count = 0, next = 0;
  uint64_t generation = 0;  // changes whenever the memo starts afresh
};

// A primitive recorded while a batch gathers them (gfx_begin_batch): a one-pixel line of
// dev_line (x1, y1, x2, y2), a convex piece of a wide line (count corners, x and y in turn)
// or an ellipse (centre x, y, radii x, y).
enum class BatchKind : uint8_t { line, convex, ellipse };
struct BatchItem {
  using Kind = BatchKind;
  // Only the values an item uses are written: a batch may record a million of them.
  BatchItem(Kind kind, int16_t colour, int count) : kind(kind), colour(colour), count(count) {}
  int values() const { return kind == Kind::convex ? 2 * count : 4; }
  Kind kind;
  int16_t colour;
  int count;
  double v[16];
};

// The dashes of one wide line, gathered in runs as the dash walk gives them (ticks among
// them), with the line they follow: every dash's ends lie within a pixel of the line, or of
// a tick, along its minor axis.
struct WideDashes {
  static constexpr int kRun = 64;
  int ends[kRun][4];  // x1, y1, x2, y2 in pixels
  int count = 0;
  int x1 = 0, y1 = 0, dx = 0, dy = 0;  // the line, from its first end
  bool x_major = true;
  double reach_x = 0, reach_y = 0;  // how far a dash's pieces reach from it, in pixels
};

// Solid one-pixel strokes between points inside the clip rectangle, walked straight
// into the surface's memory: the pixels gfx_line_ndc gives them, without its tests.
struct DirectWalk {
  Rect clip;
  double kx, ky;  // pixels per normalised unit
  double bx, by;  // the pixel of the normalised origin
  uint8_t* data;
  ptrdiff_t stride;
  int bottom;  // the row of y = 0
  uint8_t value;
  const int32_t* short_steps;  // the step tables' offsets
  const int32_t* medium_steps;

  // A walk of nothing: no point lies inside its clip rectangle, whose bounds are NaN.
  static DirectWalk none() {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    return {{nan, nan, nan, nan}, 0, 0, 0, 0, nullptr, 0, 0, 0, nullptr, nullptr};
  }
  // The pixel of a point inside the clip rectangle, where plain truncation serves.
  int column(double x) const { return static_cast<int>(kx * x + bx + 0.5); }
  int row(double y) const { return static_cast<int>(ky * y + by + 0.5); }
  uint8_t* at(int x, int y) const { return data + static_cast<ptrdiff_t>(bottom - y) * stride + x; }
  // The stroke of dx, dy from the pixel at p; returns its last pixel's address. A short
  // stroke is stored from a table, with no loop of a length or a slope test for the
  // processor to guess. (label_bench's BM_TextPlotWholeRun and run_bench's
  // BM_GeneratedRun/curves: walked without the tables, the 1 MB plot of labels takes 1.42
  // times the instructions and 3.2 times the mispredicted branches under callgrind, the
  // 1 MB plot of curves 1.57 and 2.9 times.)
  [[gnu::always_inline]] uint8_t* stroke(uint8_t* p, int dx, int dy) const {
    if (ShortSteps::holds(dx, dy)) {
      const int32_t* offsets = short_steps + ShortSteps::place(dx, dy);
#pragma GCC unroll 9
      for (int n = 0; n < ShortSteps::kStores; ++n) p[offsets[n]] = value;
      return p + offsets[ShortSteps::kStores - 1];
    }
    if (MediumSteps::holds(dx, dy)) {
      const int32_t* offsets = medium_steps + MediumSteps::place(dx, dy);
#pragma GCC unroll 17
      for (int n = 0; n < MediumSteps::kStores; ++n) p[offsets[n]] = value;
      return p + offsets[MediumSteps::kStores - 1];
    }
    walk_long_stroke(p, dx, dy, stride, value);
    return p + dx - static_cast<ptrdiff_t>(dy) * stride;
  }
};

inline void solid_span(uint8_t* row, int first, int last, uint8_t ink) {
  // Spans of a wide line are mostly a few to a few dozen pixels: a few overlapping stores
  // cost less than a call (and a loop of stores would be made into one). (bench/hpgl2-sizes
  // and run_bench's BM_Hpgl2Run/wide: with memset for spans of 8 to 32 pixels, the 1 MB
  // plot of 0.5 mm lines at --size=4000x3000 takes 1.21 times the instructions under
  // callgrind.)
  uint8_t* p = row + first;
  const size_t n = static_cast<size_t>(last - first + 1);
  const uint64_t word = 0x0101010101010101ull * ink;
  if (n >= 8 && n <= 32) {
    std::memcpy(p, &word, 8);
    std::memcpy(p + n - 8, &word, 8);
    if (n > 16) {
      std::memcpy(p + 8, &word, 8);
      std::memcpy(p + n - 16, &word, 8);
    }
  } else if (n >= 4 && n < 8) {
    std::memcpy(p, &word, 4);
    std::memcpy(p + n - 4, &word, 4);
  } else if (n < 4) {
    p[0] = ink;
    p[n / 2] = ink;
    p[n - 1] = ink;
  } else {
    std::memset(p, ink, n);
  }
}

inline PaintKey solid_key(int16_t colour) {
  PaintKey key;
  key.ink = colour >= 0 ? static_cast<uint8_t>(colour) : 0;
  return key;
}

// What a caller of Kernel::convex_spans knows to be painted already: nothing.
struct NothingCovered {
  static constexpr int block_rows = 0;
  bool operator()(int, int, int, int) const { return false; }
};

// Blocks of the surface known to hold one ink in every pixel, on a page drawn anew (the
// window's zoom): a stroke of that ink that lies within them would change nothing, and is
// passed over. The blocks are looked at now and then while one ink is drawn; a write in any
// other ink, or any fill, forgets them.
struct InkCover {
  static constexpr int kBlock = 32;  // pixels a side
  const Surface* surface = nullptr;
  uint64_t surface_resets = 0;
  int ink = -1;  // the ink the held blocks hold; -1: none
  int columns = 0, rows = 0;  // blocks across and down
  std::vector<uint8_t> held;
  int asked = 0;  // strokes asked about, and not held, since the blocks were last looked at
};

struct RasterRoom {
  FillScratch fill_scratch;
  InkCover cover;
  RepaintMemo memo;
  int batch_depth = 0;
  struct BatchTally {
    uint64_t hash;      // of the items so far
    int16_t colour;     // the first item's
    bool one_colour;    // every item's
    bool lines, pieces;  // whether it holds any of each
  };
  BatchTally batch_tally{};
  std::vector<BatchItem> batch;
  // The items of a one-colour batch by their hash, so that an item met again is recorded
  // once: hatch lines closer than a pixel give the same pieces many times over. A slot
  // holds an index into batch plus one, valid in the generation it was written in.
  struct BatchSlot {
    uint32_t generation = 0;
    uint32_t item = 0;
  };
  std::vector<BatchSlot> batch_slots;
  // Dashed wide lines painted in the memo's present generation, by a hash of everything
  // their pixels follow from: a hatch with dashes far shorter than the pen gives thousands
  // of pieces a line, and repeating the hatch repeats all of them. A line that found no
  // slot is only drawn again.
  struct DashedLineSlot {
    uint64_t line = 0;
    uint64_t generation = 0;
  };
  std::vector<DashedLineSlot> dashed_lines;
  uint64_t memo_generations = 0;
  struct DashedLineState {
    double rx, ry, default_scale, pixels_per_ndc_x, pixels_per_ndc_y;
    int16_t colour, line_style, dash_count;
    int16_t dash_x[kMaxDashes], dash_y[kMaxDashes];
    LineEnd end;
  };
  DashedLineState dashed_line_state{};
  uint64_t dashed_line_state_hash = 0;
  uint32_t batch_generation = 1;  // slots start in generation 0, free
  std::vector<int> batch_run_first, batch_run_last;  // per row of the clip box
  // Per block of rows: columns every row's run holds, and how many runs changed since.
  std::vector<int> batch_block_first, batch_block_last;
  std::vector<uint8_t> batch_block_changes;
  // Columns each row holds on the surface in the memo's solid ink, from the batches painted
  // since the memo's generation became held_generation (0: none), and per block of rows,
  // the columns all its rows hold.
  std::vector<int> held_row_first, held_row_last;
  std::vector<int> held_first, held_last;
  uint64_t held_generation = 0;
  PendingCap pending_cap;
  ShortSteps short_steps;  // for the surface's width
  MediumSteps medium_steps;
};

// Any other write in `ink`: only a memo of solid fills in that ink stays true, and only
// blocks known to hold that ink still do.
inline void Kernel::note_write(uint8_t ink) {
  if (ink != room_->memo.solid_ink) room_->memo.valid = false;
  if (ink != room_->cover.ink) room_->cover.ink = -1;
}

// A fill's write: no block is known to hold anything after it.
inline void Kernel::note_fill_write() { room_->cover.ink = -1; }

}  // namespace penscope
