// Repainting what the surface already holds, and batches of lines painted together: see
// RepaintMemo. Fills are compared by a hash of what they paint, in pixels.
#include <cstring>

#include "gfx/gfx.h"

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

}  // namespace

bool Kernel::repaint_skips(const PaintKey& key, uint64_t op, bool within_box, int left, int right, int bottom,
                           int top) const {
  const RepaintMemo& m = memo_;
  if (!m.valid || !(m.key == key) || m.surface != surface || m.surface_resets != surface->resets() ||
      m.left != left || m.right != right || m.bottom != bottom || m.top != top)
    return false;
  if (m.covers_box && within_box) return true;
  if (op == 0) return false;
  for (int i = 0; i < m.count; ++i)
    if (m.ops[i] == op) return true;
  return false;
}

void Kernel::note_fill(const PaintKey& key, uint64_t op, bool covered, int left, int right, int bottom, int top) {
  RepaintMemo& m = memo_;
  const bool same = m.valid && m.key == key && m.surface == surface && m.surface_resets == surface->resets() &&
                    m.left == left && m.right == right && m.bottom == bottom && m.top == top;
  if (!same || covered) {
    // What was remembered in another paint may be painted over now.
    m = RepaintMemo{};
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

void Kernel::record_item(const BatchItem& item) {
  if (batch_.size() >= kMaxBatchItems) {
    flush_batch();
    batch_spilled_ = true;
  }
  batch_.push_back(item);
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
  const int depth = batch_depth_;
  batch_depth_ = 0;
  for (const BatchItem& item : batch_) paint_item(item);
  batch_depth_ = depth;
  batch_.clear();
}

void Kernel::gfx_begin_batch() { ++batch_depth_; }

void Kernel::gfx_end_batch() {
  if (batch_depth_ == 0 || --batch_depth_ > 0) return;
  // A batch in one colour, kept whole, is remembered by its hash.
  uint64_t op = 0;
  int16_t colour = 0;
  bool within_box = true;  // pieces are clipped to the box as they are painted, lines before
  if (!batch_spilled_ && !batch_.empty()) {
    colour = batch_.front().colour;
    uint64_t h = 0;
    bool one_colour = true;
    for (const BatchItem& item : batch_) {
      if (item.colour != colour) {
        one_colour = false;
        break;
      }
      within_box &= item.kind != BatchItem::Kind::line;
      h = mix(mix(h, static_cast<uint64_t>(item.kind)), static_cast<uint64_t>(item.count));
      const int values = item.kind == BatchItem::Kind::convex ? 2 * item.count : 4;
      for (int i = 0; i < values; ++i) h = mix(h, item.v[i]);
    }
    if (one_colour) op = finish(mix(h, static_cast<uint64_t>(static_cast<uint16_t>(colour))));
  }
  int left = 0, right = 0, bottom = 0, top = 0;
  const bool remembered = op != 0 && pixel_clip_box(left, right, bottom, top);
  const PaintKey key = solid_key(colour);
  if (remembered && repaint_skips(key, op, within_box, left, right, bottom, top)) {
    batch_.clear();
    return;
  }
  flush_batch();
  batch_spilled_ = false;
  // Everything it painted now holds its colour.
  if (remembered) note_fill(key, op, false, left, right, bottom, top);
}

}  // namespace penscope
