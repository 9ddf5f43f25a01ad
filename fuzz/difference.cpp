// The first pixel in which two bitmaps differ.
#include "difference.h"

#include <algorithm>

namespace {
// Whole blocks are compared without a branch per pixel, which the compiler vectorises.
constexpr std::size_t kBlock = 1024;
}  // namespace

std::size_t FirstDifference(const std::uint32_t* bitmap, const TColor* rules, std::size_t pixels) {
  for (std::size_t start = 0; start < pixels; start += kBlock) {
    const std::size_t end = std::min(start + kBlock, pixels);
    std::uint32_t differs = 0;
    for (std::size_t p = start; p < end; ++p)
      differs |= bitmap[p] ^ ToPixel(rules[p]);
    if (differs != 0)
      for (std::size_t p = start; p < end; ++p)
        if (bitmap[p] != ToPixel(rules[p])) return p;
  }
  return pixels;
}
