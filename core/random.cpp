// The random source: reseeded from the clock, uniform integers below n.
#include "random.h"

#include <chrono>

std::uint64_t RandomSource::MonotonicNanoseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::nanoseconds(now).count());
}

std::int32_t RandomSource::Random(std::int32_t n) {
  if (n < 1) return 0;
  // Multiply-and-shift maps 32 random bits onto 0 ... n - 1; rejecting the low products that
  // would favour some results keeps it exactly uniform (Lemire's method).
  const auto range = static_cast<std::uint32_t>(n);
  const std::uint32_t rejected = (0u - range) % range;  // 2^32 mod range
  for (;;) {
    const std::uint64_t product = (generator_() >> 32) * range;
    if (static_cast<std::uint32_t>(product) >= rejected) {
      return static_cast<std::int32_t>(product >> 32);
    }
  }
}
