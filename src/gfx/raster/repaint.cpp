// Repainting what the surface already holds, and batches of lines painted
// together: see RepaintMemo. Fills are compared by a hash of what they paint,
// in pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/raster/convex_spans.h"
#include "gfx/gfx.h"
#include "gfx/raster/raster.h"

namespace penscope {

namespace {

// A batch keeps at most this many items; a longer one is painted as it goes.
constexpr size_t kMaxBatchItems = size_t{1} << 16;

uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v * 0x87c37b91114253d5ull;
  h = (h << 31) | (h >> 33);
  return h * 0x4cf5ad432745937full + 0x52dce729;
}

uint64_t mix(uint64_t h, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return mix(h, bits);
}

// Never 0, which stands for no hash at all.
uint64_t finish(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h != 0 ? h : 1;
}

// What a batch painted together has painted so far, told to convex_spans block by block of
// rows. Each block keeps columns that every one of its rows has painted, in its run or in
// one that gave way to a longer one (painted then): found from the runs, and found again
// only once enough of them have grown, so that a block never held costs little more than
// its rows.
constexpr int kRunBlockRows = 32;
constexpr uint8_t kRunChangesBeforeLooking = 8;
struct PaintedRuns {
  static constexpr int block_rows = kRunBlockRows;
  const std::vector<int>& run_first;
  const std::vector<int>& run_last;
  std::vector<int>& block_first;
  std::vector<int>& block_last;
  std::vector<uint8_t>& changes;  // runs changed in the block since its columns were found
  const std::vector<int>& held_first;  // painted by earlier batches (RasterRoom::held_first)
  const std::vector<int>& held_last;
  const std::vector<int>& held_row_first;
  const std::vector<int>& held_row_last;
  int bottom;
  bool row_holds(int row, int first, int last) const {
    const size_t r = static_cast<size_t>(row - bottom);
    return (run_first[r] <= first && last <= run_last[r]) || (held_row_first[r] <= first && last <= held_row_last[r]);
  }
  bool operator()(int first_row, int, int first, int last) const {
    const size_t block = static_cast<size_t>(first_row - bottom) / kRunBlockRows;
    if (held_first[block] <= first && last <= held_last[block]) return true;
    auto held = [&] { return block_first[block] <= first && last <= block_last[block]; };
    if (held() || changes[block] < kRunChangesBeforeLooking) return held();
    const size_t end = std::min(run_first.size(), (block + 1) * kRunBlockRows);
    int f = INT32_MIN, l = INT32_MAX;  // an empty run (last < first) empties the block's
    for (size_t r = block * kRunBlockRows; r < end; ++r) {
      f = std::max(f, run_first[r]);
      l = std::min(l, run_last[r]);
    }
    block_first[block] = f;
    block_last[block] = l;
    changes[block] = 0;
    return held();
  }
};

// Whether blocks of rows hold columns painted by earlier batches; the rows of a block that
// does not are looked at one by one, until one is found open.
struct HeldBlocks {
  static constexpr int block_rows = kRunBlockRows;
  const std::vector<int>& first;
  const std::vector<int>& last;
  int bottom;
  const bool& open;
  bool operator()(int first_row, int, int from, int to) const {
    const size_t block = static_cast<size_t>(first_row - bottom) / kRunBlockRows;
    return open || (first[block] <= from && to <= last[block]);
  }
};

// Slots for twice as many items as a batch keeps, so that a probe stays short.
constexpr size_t kBatchSlots = 2 * kMaxBatchItems;
// Room for a few passes of hatch lines, a line looked for in a few neighbouring slots.
constexpr size_t kDashedLineSlots = size_t{1} << 15;
constexpr size_t kDashedLineProbes = 8;

}  // namespace

bool Kernel::repaint_skips(const PaintKey& key, uint64_t op, bool within_box, int left, int right, int bottom,
                           int top) const {
  const RepaintMemo& m = room_->memo;
  if (!m.valid || !(m.key == key) || m.surface != surface || m.surface_resets != surface->resets() || m.left != left ||
      m.right != right || m.bottom != bottom || m.top != top)
    return false;
  if (m.covers_box && within_box) return true;
  if (op == 0) return false;
  for (int i = 0; i < m.count; ++i)
    if (m.ops[i] == op) return true;
  return false;
}

void Kernel::note_fill(const PaintKey& key, uint64_t op, bool covered, int left, int right, int bottom, int top) {
  RepaintMemo& m = room_->memo;
  const bool same = m.valid && m.key == key && m.surface == surface && m.surface_resets == surface->resets() &&
                    m.left == left && m.right == right && m.bottom == bottom && m.top == top;
  if (!same || covered) {
    // What was remembered in another paint may be painted over now.
    m = RepaintMemo{};
    m.generation = ++room_->memo_generations;
    m.valid = true;
    m.key = key;
    m.solid_ink = key.kind == FillPaint::Kind::solid ? key.ink : -1;
    m.surface = surface;
    m.surface_resets = surface->resets();
    m.left = left;
    m.right = right;
    m.bottom = bottom;
    m.top = top;
    m.covers_box = covered;
  }
  if (op == 0) return;
  m.ops[m.next] = op;
  m.next = (m.next + 1) % RepaintMemo::kOps;
  if (m.count < RepaintMemo::kOps) ++m.count;
}

uint64_t Kernel::fill_hash(const PixelPoint* points, const size_t* ring_ends, size_t rings, FillRule rule) {
  uint64_t h = mix(0, static_cast<uint64_t>(rule == FillRule::even_odd ? 1 : 2));
  size_t count = rings > 0 ? ring_ends[rings - 1] : 0;
  for (size_t i = 0; i < rings; ++i) h = mix(h, static_cast<uint64_t>(ring_ends[i]));
  for (size_t i = 0; i < count; ++i) h = mix(mix(h, points[i].x), points[i].y);
  return finish(h);
}

uint64_t Kernel::dashed_line_hash(int px1, int py1, int px2, int py2, double rx, double ry) {
  // What the dashes follow from besides the ends changes seldom: its hash is kept. Compared
  // and hashed as bytes, so without padding.
  static_assert(sizeof(RasterRoom::DashedLineState) == 5 * sizeof(double) + (4 + 2 * kMaxDashes) * sizeof(int16_t) &&
                sizeof(RasterRoom::DashedLineState) % 8 == 0);
  RasterRoom::DashedLineState state;
  state.rx = rx;
  state.ry = ry;
  state.default_scale = g.default_scale;  // the ticks' length
  state.pixels_per_ndc_x = g.device.pixels_per_ndc_x;
  state.pixels_per_ndc_y = g.device.pixels_per_ndc_y;
  state.colour = g.colour;
  state.line_style = g.line_style;
  state.dash_count = g.dash_count;
  std::copy(g.dash_x, g.dash_x + kMaxDashes, state.dash_x);
  std::copy(g.dash_y, g.dash_y + kMaxDashes, state.dash_y);
  state.end = stroke_pen.attributes.end;
  if (std::memcmp(&state, &room_->dashed_line_state, sizeof state) != 0 || room_->dashed_line_state_hash == 0) {
    room_->dashed_line_state = state;
    uint64_t h = 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&state);
    for (size_t i = 0; i < sizeof state; i += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      h = mix(h, word);
    }
    room_->dashed_line_state_hash = finish(h);
  }
  // Pixels are 16-bit: the four ends make one word.
  const uint64_t ends = static_cast<uint64_t>(static_cast<uint16_t>(px1)) |
                        static_cast<uint64_t>(static_cast<uint16_t>(py1)) << 16 |
                        static_cast<uint64_t>(static_cast<uint16_t>(px2)) << 32 |
                        static_cast<uint64_t>(static_cast<uint16_t>(py2)) << 48;
  return finish(mix(room_->dashed_line_state_hash, ends));
}

bool Kernel::dashed_line_drawn(uint64_t line) const {
  if (room_->dashed_lines.empty()) return false;
  const RepaintMemo& m = room_->memo;
  if (!m.valid || m.solid_ink != (g.colour >= 0 ? g.colour : 0)) return false;
  bool found = false;
  for (size_t i = 0; i < kDashedLineProbes && !found; ++i) {
    const RasterRoom::DashedLineSlot& slot = room_->dashed_lines[(line + i) & (kDashedLineSlots - 1)];
    found = slot.line == line && slot.generation == m.generation;
  }
  if (!found) return false;
  // Items waiting in another colour would be painted over by it.
  if (!room_->batch.empty() && !(room_->batch_tally.one_colour && room_->batch_tally.colour == g.colour)) return false;
  // Drawn in this generation, in which only its own ink was written since, in the same box.
  int left, right, bottom, top;
  return pixel_clip_box(left, right, bottom, top) && m.surface == surface && m.surface_resets == surface->resets() &&
         m.left == left && m.right == right && m.bottom == bottom && m.top == top;
}

void Kernel::note_dashed_line(uint64_t line) {
  if (!room_->batch.empty() && !(room_->batch_tally.one_colour && room_->batch_tally.colour == g.colour)) return;
  if (room_->dashed_lines.empty()) room_->dashed_lines.resize(kDashedLineSlots);
  // A slot of an older generation is free; without one, the line takes the first.
  size_t free = line & (kDashedLineSlots - 1);
  for (size_t i = 0; i < kDashedLineProbes; ++i) {
    const size_t at = (line + i) & (kDashedLineSlots - 1);
    if (room_->dashed_lines[at].generation != room_->memo.generation) {
      free = at;
      break;
    }
  }
  room_->dashed_lines[free] = {line, room_->memo.generation};
}

PaintKey Kernel::paint_key(const FillPaint& paint) {
  PaintKey key = solid_key(paint.colour);
  key.kind = paint.kind;
  if (paint.kind == FillPaint::Kind::shading) key.level = paint.level;
  if (paint.kind == FillPaint::Kind::pattern && paint.pattern != nullptr) {
    // The cells themselves: RF may change them without drawing anything.
    const RasterPattern& p = *paint.pattern;
    uint64_t h = mix(mix(0, static_cast<uint64_t>(p.width)), static_cast<uint64_t>(p.height));
    for (uint8_t cell : p.pens) h = mix(h, static_cast<uint64_t>(cell));
    key.pattern = finish(h);
    key.anchor_column = paint.anchor_column;
    key.anchor_row = paint.anchor_row;
  }
  return key;
}

void Kernel::record_item(BatchKind kind, int16_t colour, int count, const double* v) {
  if (room_->batch.size() >= kMaxBatchItems) paint_or_skip_batch();
  // What the batch holds, tallied as it comes while the item is at hand.
  RasterRoom::BatchTally& t = room_->batch_tally;
  if (room_->batch.empty()) t = {0, colour, true, false, false};
  const int values = kind == BatchItem::Kind::convex ? 2 * count : 4;
  uint64_t h = mix(mix(0, static_cast<uint64_t>(kind)), static_cast<uint64_t>(count));
  for (int i = 0; i < values; ++i) h = mix(h, v[i]);
  // In one colour, painting an item again changes nothing, whatever came between. Only
  // pieces are looked up: a one-pixel line costs less to paint again than to look for.
  if (kind != BatchItem::Kind::line && t.one_colour && colour == t.colour && batch_holds(h, kind, colour, count, v))
    return;
  t.one_colour &= colour == t.colour;
  t.lines |= kind == BatchItem::Kind::line;
  t.pieces |= kind != BatchItem::Kind::line;
  t.hash = mix(t.hash, h);
  BatchItem& item = room_->batch.emplace_back(kind, colour, count);
  std::copy(v, v + values, item.v);
}

bool Kernel::batch_holds(uint64_t item_hash, BatchKind kind, int16_t colour, int count, const double* v) {
  if (room_->batch_slots.empty()) room_->batch_slots.resize(kBatchSlots);
  const size_t mask = kBatchSlots - 1;
  const int values = kind == BatchItem::Kind::convex ? 2 * count : 4;
  for (size_t i = finish(item_hash) & mask;; i = (i + 1) & mask) {
    RasterRoom::BatchSlot& slot = room_->batch_slots[i];
    if (slot.generation != room_->batch_generation) {  // a free slot: the item will be the next one
      slot = {room_->batch_generation, static_cast<uint32_t>(room_->batch.size())};
      return false;
    }
    const BatchItem& other = room_->batch[slot.item];
    if (other.kind == kind && other.colour == colour && other.count == count && std::equal(v, v + values, other.v))
      return true;
  }
}

bool Kernel::box_covered_in(int16_t colour) const {
  const RepaintMemo& m = room_->memo;
  if (!m.valid || !m.covers_box || m.solid_ink != (colour >= 0 ? colour : 0)) return false;
  // Items waiting in another colour would be painted over by this one.
  if (!room_->batch.empty() && !(room_->batch_tally.one_colour && room_->batch_tally.colour == colour)) return false;
  int left, right, bottom, top;
  return pixel_clip_box(left, right, bottom, top) && repaint_skips(solid_key(colour), 0, true, left, right, bottom, top);
}

bool Kernel::held_valid(int16_t colour, int left, int right, int bottom, int top) const {
  const RepaintMemo& m = room_->memo;
  const size_t blocks = (static_cast<size_t>(top - bottom) + kRunBlockRows) / kRunBlockRows;
  return m.valid && m.generation == room_->held_generation && m.solid_ink == (colour >= 0 ? colour : 0) &&
         m.surface == surface && m.surface_resets == surface->resets() && m.left == left && m.right == right &&
         m.bottom == bottom && m.top == top && room_->held_first.size() == blocks &&
         room_->held_row_first.size() == static_cast<size_t>(top - bottom + 1);
}

bool Kernel::area_painted_in(const PixelPoint* points, int count, int16_t colour) const {
  // Items waiting in another colour would be painted over by this one.
  if (!room_->batch.empty() && !(room_->batch_tally.one_colour && room_->batch_tally.colour == colour)) return false;
  int left, right, bottom, top;
  if (!pixel_clip_box(left, right, bottom, top) || !held_valid(colour, left, right, bottom, top)) return false;
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return false;
  bool open = false;
  const std::vector<int>& row_first = room_->held_row_first;
  const std::vector<int>& row_last = room_->held_row_last;
  convex_spans(
      points, count, left, right, bottom, top,
      [&](int row, int first, int last) {
        const size_t r = static_cast<size_t>(row - bottom);
        open |= !(row_first[r] <= first && last <= row_last[r]);
      },
      HeldBlocks{room_->held_first, room_->held_last, bottom, open});
  return !open;
}

void Kernel::paint_item(const BatchItem& item) {
  switch (item.kind) {
    case BatchItem::Kind::line:
      dev_line(static_cast<int>(item.v[0]), static_cast<int>(item.v[1]), static_cast<int>(item.v[2]),
               static_cast<int>(item.v[3]), item.colour);
      return;
    case BatchItem::Kind::convex: {
      PixelPoint points[8];
      for (int i = 0; i < item.count; ++i) points[i] = {item.v[2 * i], item.v[2 * i + 1]};
      fill_convex(points, item.count, item.colour);
      return;
    }
    case BatchItem::Kind::ellipse:
      fill_ellipse({item.v[0], item.v[1]}, item.v[2], item.v[3], item.colour);
      return;
  }
}

void Kernel::flush_batch() {
  if (room_->batch.empty()) return;
  const int depth = room_->batch_depth;
  room_->batch_depth = 0;
  if (room_->batch_tally.one_colour && room_->batch_tally.pieces)
    paint_united();
  else
    for (const BatchItem& item : room_->batch) paint_item(item);
  room_->batch_depth = depth;
  clear_batch();
}

void Kernel::clear_batch() {
  room_->batch.clear();
  if (++room_->batch_generation == 0) {  // a slot's generation could come round again
    std::fill(room_->batch_slots.begin(), room_->batch_slots.end(), RasterRoom::BatchSlot{});
    room_->batch_generation = 1;
  }
}

void Kernel::paint_united() {
  int left, right, bottom, top;
  if (!pixel_clip_box(left, right, bottom, top)) {
    for (const BatchItem& item : room_->batch) paint_item(item);
    return;
  }
  // In one colour the order does not matter. Each row keeps one run of pixels
  // that the pieces' spans on it join up to, painted once at the end; a span
  // apart from it is painted at once. Lines are painted as they are.
  const int16_t colour = room_->batch.front().colour;
  const PaintKey key = solid_key(colour);
  const bool skipped = repaint_skips(key, 0, true, left, right, bottom, top);
  note_fill_write();
  const PixelGrid screen = surface->grid();
  const size_t rows = static_cast<size_t>(top - bottom + 1);
  // Kept empty (last < first) between batches: only the rows a batch touches are visited.
  std::vector<int>& run_first = room_->batch_run_first;
  std::vector<int>& run_last = room_->batch_run_last;
  const size_t blocks = (rows + kRunBlockRows - 1) / kRunBlockRows;
  if (run_first.size() != rows) {
    run_first.assign(rows, 1);
    run_last.assign(rows, 0);
    room_->batch_block_first.assign(blocks, 1);
    room_->batch_block_last.assign(blocks, 0);
    room_->batch_block_changes.assign(blocks, 0);
  }
  std::vector<int>& block_first = room_->batch_block_first;
  std::vector<int>& block_last = room_->batch_block_last;
  std::vector<uint8_t>& changes = room_->batch_block_changes;
  std::vector<int>& held_first = room_->held_first;
  std::vector<int>& held_last = room_->held_last;
  std::vector<int>& held_row_first = room_->held_row_first;
  std::vector<int>& held_row_last = room_->held_row_last;
  auto forget_held = [&] {
    held_first.assign(blocks, 1);
    held_last.assign(blocks, 0);
    held_row_first.assign(rows, 1);
    held_row_last.assign(rows, 0);
  };
  if (!held_valid(colour, left, right, bottom, top)) {
    forget_held();
    room_->held_generation = 0;
  }
  const PaintedRuns painted{run_first,  run_last,       block_first,   block_last, changes,
                            held_first, held_last, held_row_first, held_row_last, bottom};
  auto grown = [&](size_t r) {
    uint8_t& c = changes[r / kRunBlockRows];
    c += c < kRunChangesBeforeLooking;
  };
  size_t low_row = rows, high_row = 0;  // the rows touched
  auto row_at = [&](int row) { return screen.data + static_cast<size_t>(g.device_y_max - row) * screen.width; };
  size_t full_rows = 0;  // rows whose run spans the box: once all do, nothing can add to it
  auto join = [&](int row, int first, int last) {
    const size_t r = static_cast<size_t>(row - bottom);
    int& f = run_first[r];
    int& l = run_last[r];
    if (l < f) {
      f = first;
      l = last;
      full_rows += f == left && l == right;
      low_row = std::min(low_row, r);
      high_row = std::max(high_row, r);
      grown(r);
    } else if (first <= l + 1 && last + 1 >= f) {
      if (first >= f && last <= l) return;
      const bool was_full = f == left && l == right;
      f = std::min(f, first);
      l = std::max(l, last);
      full_rows += !was_full && f == left && l == right;
      grown(r);
    } else if (last - first > l - f) {  // the longer run stays to be joined
      solid_span(row_at(row), f, l, key.ink);
      f = first;
      l = last;
      grown(r);
    } else {
      solid_span(row_at(row), first, last, key.ink);
    }
  };
  bool painted_any = false;
  for (const BatchItem& item : room_->batch) {
    switch (item.kind) {
      case BatchItem::Kind::line:
        paint_item(item);
        break;
      case BatchItem::Kind::convex: {
        if (skipped || colour == 0 || full_rows == rows) break;
        PixelPoint p[8];
        for (int i = 0; i < item.count; ++i) p[i] = {item.v[2 * i], item.v[2 * i + 1]};
        convex_spans(p, item.count, left, right, bottom, top, join, painted);
        painted_any = true;
        break;
      }
      case BatchItem::Kind::ellipse:
        if (skipped || colour == 0 || full_rows == rows) break;
        ellipse_spans({item.v[0], item.v[1]}, item.v[2], item.v[3], left, right, bottom, top, join, painted);
        painted_any = true;
        break;
    }
  }
  if (!painted_any) return;
  // Lines painted meanwhile may lie under the runs: in the same colour, they change nothing.
  const uint64_t generation = room_->memo.valid ? room_->memo.generation : 0;
  note_fill(key, 0, full_rows == rows, left, right, bottom, top);
  if (room_->memo.generation != generation || room_->held_generation != generation) forget_held();
  room_->held_generation = room_->memo.generation;
  if (low_row < rows) {
    // Each row touched now holds its run and what it held before, joined where they meet
    // (else the longer of the two); each block, what all its rows hold.
    for (size_t r = low_row; r <= high_row; ++r) {
      int& hf = held_row_first[r];
      int& hl = held_row_last[r];
      const int f = run_first[r], l = run_last[r];
      if (l < f) continue;
      if (hl < hf) {
        hf = f;
        hl = l;
      } else if (f <= hl + 1 && l + 1 >= hf) {
        hf = std::min(f, hf);
        hl = std::max(l, hl);
      } else if (l - f > hl - hf) {
        hf = f;
        hl = l;
      }
    }
    for (size_t block = low_row / kRunBlockRows; block <= high_row / kRunBlockRows; ++block) {
      int f = INT32_MIN, l = INT32_MAX;
      for (size_t r = block * kRunBlockRows; r < std::min(rows, (block + 1) * kRunBlockRows); ++r) {
        f = std::max(f, held_row_first[r]);
        l = std::min(l, held_row_last[r]);
      }
      held_first[block] = f;
      held_last[block] = l;
    }
  }
  for (size_t r = low_row; r <= high_row && r < rows; ++r) {
    if (run_first[r] <= run_last[r])
      solid_span(row_at(bottom + static_cast<int>(r)), run_first[r], run_last[r], key.ink);
    run_first[r] = 1;
    run_last[r] = 0;
    block_first[r / kRunBlockRows] = 1;
    block_last[r / kRunBlockRows] = 0;
    changes[r / kRunBlockRows] = 0;
  }
}

void Kernel::gfx_begin_batch() { ++room_->batch_depth; }

void Kernel::gfx_end_batch() {
  if (room_->batch_depth == 0 || --room_->batch_depth > 0) return;
  paint_or_skip_batch();
}

void Kernel::paint_or_skip_batch() {
  // Items in one colour are remembered by their hash. A batch too long to keep is taken in
  // parts, each remembered alike: a repeated long batch gives the same parts again.
  const RasterRoom::BatchTally t = room_->batch_tally;
  const bool one_colour = !room_->batch.empty() && t.one_colour;
  const uint64_t op = one_colour ? finish(mix(t.hash, static_cast<uint64_t>(static_cast<uint16_t>(t.colour)))) : 0;
  int left = 0, right = 0, bottom = 0, top = 0;
  const bool remembered = one_colour && pixel_clip_box(left, right, bottom, top);
  const PaintKey key = solid_key(t.colour);
  // Pieces are clipped to the box as they are painted, lines before they are recorded.
  if (remembered && repaint_skips(key, op, !t.lines, left, right, bottom, top)) {
    clear_batch();
    return;
  }
  flush_batch();
  // Everything it painted now holds its colour.
  if (remembered) note_fill(key, op, false, left, right, bottom, top);
}

}  // namespace penscope
