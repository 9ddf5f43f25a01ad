#pragma once

#include <cstdint>
#include <functional>

// The program's pseudo-random source: uniform integers, reseeded from a clock.

// The clock that Randomize reads; by default the monotonic clock in nanoseconds. Tests set
// it to hold the clock still.
extern std::function<std::uint64_t()> RandomClock;

// Reseeds the generator from RandomClock(): the same clock value, the same draws after it.
void Randomize();

// A uniform integer in 0 ... n - 1 (0 when n < 1).
std::int32_t Random(std::int32_t n);
