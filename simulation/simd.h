#pragma once

// Whether the tick uses vector instructions: SSE2 where the compiler targets it, unless the
// build turns them off (BALLS_DISABLE_SIMD) to check the plain loops against them. On x86-64
// the hottest loops come twice, the second for processors with AVX2 and the bit
// instructions that come with it, chosen at run time.
#if defined(__SSE2__) && !defined(BALLS_DISABLE_SIMD)
#define BALLS_SSE2 1
#endif
#if defined(BALLS_SSE2)
#include <cstddef>
#include <cstdint>

using Lanes4 = std::int32_t __attribute__((vector_size(16)));

// Appends to out[count ...] the lanes of values whose lane of picked is set, in lane order,
// without branches (whether a lane is picked is as good as random); returns the new count.
// Writes four entries.
[[gnu::always_inline]] inline std::size_t Append(Lanes4 values, Lanes4 picked, std::int32_t* out,
                                                 std::size_t count) {
  for (int lane = 0; lane < 4; ++lane) {
    out[count] = values[lane];
    count += static_cast<std::size_t>(picked[lane] & 1);
  }
  return count;
}
#endif

// GCC only: the contact rule is one template for scalars and lanes, and clang 14 refuses to
// pass 32-byte lanes to it from an AVX2 function even where it is always inlined.
#if defined(BALLS_SSE2) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define BALLS_WIDE 1
#define BALLS_WIDE_TARGET __attribute__((target("avx2,bmi,bmi2,popcnt,lzcnt")))

#include <immintrin.h>

// For each mask of eight lanes, the lanes it sets, first to last, then the others: packs the
// lanes a test picks to the front with one permutation.
struct Compaction {
  alignas(32) int lanes[256][8] = {};
  constexpr Compaction() {
    for (int mask = 0; mask < 256; ++mask) {
      int n = 0;
      for (int lane = 0; lane < 8; ++lane)
        if ((mask >> lane & 1) != 0) lanes[mask][n++] = lane;
      for (int lane = 0; lane < 8; ++lane)
        if ((mask >> lane & 1) == 0) lanes[mask][n++] = lane;
    }
  }
  BALLS_WIDE_TARGET __m256i Order(unsigned mask) const {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes[mask]));
  }
  // Appends to out[count ...] the lanes of values that mask picks, in lane order; returns the
  // new count. Writes eight entries.
  [[gnu::always_inline]] BALLS_WIDE_TARGET std::size_t Append(__m256i values, unsigned mask,
                                                              std::int32_t* out,
                                                              std::size_t count) const {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + count),
                        _mm256_permutevar8x32_epi32(values, Order(mask)));
    return count + static_cast<std::size_t>(__builtin_popcount(mask));
  }
};
inline constexpr Compaction kCompaction;

// Whether this processor runs the second copies.
inline bool HasWideInstructions() {
  static const bool wide = [] {
    __builtin_cpu_init();  // may run before the constructors that would set it up
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  }();
  return wide;
}
#endif
