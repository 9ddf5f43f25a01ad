#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <utility>

// A pseudo-random source: uniform integers, reseeded from a clock. Whoever draws from it owns
// one; two sources reseeded from the same clock value make the same draws after it.
class RandomSource {
 public:
  using Clock = std::function<std::uint64_t()>;

  // clock: what Randomize reads; the monotonic clock in nanoseconds unless given.
  explicit RandomSource(Clock clock = MonotonicNanoseconds) : clock_(std::move(clock)) {}

  // Reseeds the generator from the clock.
  void Randomize() { generator_.seed(clock_()); }

  // A uniform integer in 0 ... n - 1 (0 when n < 1).
  std::int32_t Random(std::int32_t n);

  static std::uint64_t MonotonicNanoseconds();

 private:
  Clock clock_;
  std::mt19937_64 generator_;
};
