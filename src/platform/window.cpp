// Window geometry and the compressed page history: plain arithmetic and zlib, no SDL.
#include <zlib.h>

#include <algorithm>
#include <utility>

#include "platform/window.h"

namespace penscope {

Extent display_extent(int width, int height, bool four_by_three) {
  if (!four_by_three) return {width, height};
  // With the 4:3 shape the height is derived from the width alone and the passed height is
  // ignored. For example, 640 x 200 and 640 x 350 both give 640 x 480.
  return {width, width * 3 / 4};
}

Extent initial_window_size(Extent shown, Extent desktop) {
  if (shown.width <= 0 || shown.height <= 0 || desktop.width <= 0 || desktop.height <= 0) return shown;
  // This is the largest whole scale that fits both ways. For example, 640 x 480 on a 1920 x 1080
  // desktop gives min(3, 2) = 2, which opens at 1280 x 960.
  const int whole = std::min(desktop.width / shown.width, desktop.height / shown.height);
  if (whole >= 1) return {shown.width * whole, shown.height * whole};
  // When the picture is larger than the desktop in either direction, the whole scale is 0.
  // letterbox's fitted size is used and its centring offsets are dropped.
  const Box box = letterbox(shown, desktop);
  return {box.width, box.height};
}

void shrink_keeping_ink(const uint8_t* from, int width, int height, std::vector<uint8_t>& to, int to_width,
                        int to_height) {
  // The output is zero-filled first, because each pixel takes the maximum over its block starting
  // from this background. Invalid sizes also leave an all-zero picture.
  to.assign(static_cast<size_t>(to_width) * static_cast<size_t>(to_height), 0);
  if (width <= 0 || height <= 0 || to_width <= 0 || to_height <= 0) return;
  // The first column of each block; blocks differ by at most one pixel in width.
  std::vector<int> first(static_cast<size_t>(to_width) + 1);
  // first[x] = x * width / to_width, computed in long long so the product cannot overflow int, and
  // first[to_width] equals width. For example, width 640 and to_width 300 give 0, 2, 4, 6, ...,
  // 14, 17, so blocks are 2 or 3 columns wide.
  for (int x = 0; x <= to_width; ++x)
    first[static_cast<size_t>(x)] = static_cast<int>(static_cast<long long>(x) * width / to_width);
  for (int y = 0; y < to_height; ++y) {
    uint8_t* out = to.data() + static_cast<size_t>(y) * static_cast<size_t>(to_width);
    // The source rows for output row y run from y * height / to_height up to (y + 1) * height /
    // to_height. Each is folded into the same output row, so the row's maximum accumulates over
    // the whole block.
    const int row_end = static_cast<int>(static_cast<long long>(y + 1) * height / to_height);
    for (int row = static_cast<int>(static_cast<long long>(y) * height / to_height); row < row_end; ++row) {
      const uint8_t* in = from + static_cast<size_t>(row) * static_cast<size_t>(width);
      for (int x = 0; x < to_width; ++x) {
        // The fold starts from the value already stored, so ink from earlier source rows of this
        // block is kept.
        uint8_t highest = out[x];
        for (int c = first[static_cast<size_t>(x)]; c < first[static_cast<size_t>(x) + 1]; ++c)
          highest = std::max(highest, in[c]);
        out[x] = highest;
      }
    }
  }
}

Box letterbox(Extent shown, Extent window) {
  // Any empty extent gives the all-zero box.
  if (shown.width <= 0 || shown.height <= 0 || window.width <= 0 || window.height <= 0) return {};
  int width, height;
  const int whole = std::min(window.width / shown.width, window.height / shown.height);
  if (whole >= 1) {
    width = shown.width * whole;
    height = shown.height * whole;
  } else {
    // Smaller than the screen: fit by the tighter side, aspect kept.
    const long long across = static_cast<long long>(window.width) * shown.height;
    const long long down = static_cast<long long>(window.height) * shown.width;
    if (across <= down) {
      width = window.width;
      height = static_cast<int>(across / shown.width);
    } else {
      height = window.height;
      width = static_cast<int>(down / shown.height);
    }
    // A very thin window could round one side down to 0, so each side is kept at least 1 pixel.
    width = std::max(width, 1);
    height = std::max(height, 1);
  }
  // Integer halving centres the picture. An odd leftover pixel goes to the right or bottom edge.
  return {(window.width - width) / 2, (window.height - height) / 2, width, height};
}

void PageHistory::keep(const Surface& surface, uint8_t bios_mode) {
  const std::vector<uint8_t>& pixels = surface.pixels();
  // Runs only (Z_RLE): a page is mostly runs of the background and of lines along a row,
  // and deflate_bench's BM_History finds it a third smaller than level 1, at the same speed.
  z_stream z{};
  // These settings are level 1, a 32 KB window, memLevel 8 and the run-length strategy. If the
  // stream cannot be set up, the page is simply not kept.
  if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return;
  Page page{surface.width(), surface.height(), bios_mode,
            std::vector<uint8_t>(deflateBound(&z, static_cast<uLong>(pixels.size())))};
  // zlib's next_in is not const, hence the cast. deflate only reads the input.
  z.next_in = const_cast<uint8_t*>(pixels.data());
  z.avail_in = static_cast<uInt>(pixels.size());
  z.next_out = page.packed.data();
  z.avail_out = static_cast<uInt>(page.packed.size());
  const int status = deflate(&z, Z_FINISH);
  // total_out is read before deflateEnd frees the stream.
  const uLong size = z.total_out;
  deflateEnd(&z);
  // Any result other than Z_STREAM_END means the output did not complete, and the page is not
  // stored.
  if (status != Z_STREAM_END) return;
  page.packed.resize(size);
  page.packed.shrink_to_fit();
  pages_.push_back(std::move(page));
  // Once over the limit the oldest page goes and is counted in dropped_. With limit 0, every page
  // is pushed and at once dropped.
  if (pages_.size() > limit_) {
    pages_.pop_front();
    ++dropped_;
  }
}

bool PageHistory::restore(size_t index, Surface& surface, uint8_t& bios_mode) const {
  if (index >= pages_.size()) return false;
  const Page& page = pages_[index];
  // Resetting to the stored size makes the pixel buffer exactly as large as the page that was
  // compressed. A mismatch therefore means the data is damaged.
  surface.reset(page.width, page.height);
  const uLongf expected = static_cast<uLongf>(surface.pixels().size());
  uLongf size = expected;
  // uncompress writes straight into the surface's grid and sets size to the bytes produced. On
  // failure the surface has already been reset and may hold partial pixels.
  if (uncompress(surface.grid().data, &size, page.packed.data(), static_cast<uLong>(page.packed.size())) != Z_OK ||
      size != expected)
    return false;
  // bios_mode is written only on success, so a failed restore leaves the caller's value as it was.
  bios_mode = page.bios_mode;
  return true;
}

}  // namespace penscope
