// The first pixel in which two bitmaps differ.
#include "difference.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace {
// Whole blocks are compared without a branch per pixel, which the compiler vectorises: the
// fuzz target compares every pixel after every tick.
constexpr std::size_t kBlock = 1024;
}  // namespace

std::string FirstDifference(const std::uint32_t* got, const std::uint32_t* want, int width,
                            int height) {
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (std::size_t start = 0; start < pixels; start += kBlock) {
    const std::size_t end = std::min(start + kBlock, pixels);
    std::uint32_t differs = 0;
    for (std::size_t p = start; p < end; ++p)
      differs |= got[p] ^ want[p];
    if (differs == 0) continue;
    for (std::size_t p = start; p < end; ++p)
      if (got[p] != want[p]) {
        char text[80];
        std::snprintf(text, sizeof text, "pixel %zu,%zu is %08X, want %08X",
                      p % static_cast<std::size_t>(width), p / static_cast<std::size_t>(width),
                      got[p], want[p]);
        return text;
      }
  }
  return "";
}
