#include <sys/mman.h>

#include <cstdint>

#include "platform/surface.h"

namespace penscope {
namespace {

// Lines cross a large screen in every direction, a row apart at each step: with pages of
// 2 MiB rather than 4 KiB the processor finds a pixel's address without a page walk for
// almost every one. Only advice: where the system gives none, nothing changes.
void prefer_large_pages(uint8_t* data, size_t size) {
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kLargePage = uintptr_t{1} << 21;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kLargePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace

void Surface::reset(int width, int height) {
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  const size_t size = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  if (pixels_.capacity() < size) {
    // Reserved first and advised before any pixel is touched, then cleared.
    std::vector<uint8_t>().swap(pixels_);
    pixels_.reserve(size);
    prefer_large_pages(pixels_.data(), size);
  }
  pixels_.assign(size, 0);
  ++resets_;
}

}  // namespace penscope
