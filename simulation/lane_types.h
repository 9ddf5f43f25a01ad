#pragma once

// The lane types the kernels (kernels.h) are written over: for each width a vector of 32-bit
// lanes, V, and the few operations that differ by width. Every operation is always inlined:
// built into the kernel of its width, whose target allows the wider instructions, it never
// runs in a function built for less. A lane type's values never cross a call.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "simd.h"

#if defined(BALLS_SSE2)
#include <emmintrin.h>
#endif
#if defined(BALLS_SIMD128)
#include <wasm_simd128.h>
#endif
#if defined(BALLS_WIDE)
// Declares the builtins of every width, which the wide lane types use in functions of no
// target of their own.
#include <immintrin.h>
#endif

// The wide lanes pass only through functions always inlined into the kernels of their width;
// GCC warns of the calling convention such a function would have if it were called.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace lanes {

#define BALLS_LANE [[gnu::always_inline]] static inline

// Operations shared by the vector widths, by GCC's vector extensions: V of kLanes 32-bit
// lanes, U the same bits as unsigned 16-bit halves.
template <class V, class U, int kWidth>
struct Vectors {
  static constexpr int kLanes = kWidth;
  // Whether the loops take the last group of lanes apart from the whole ones, which then need
  // no mask of the lanes below the end.
  static constexpr bool kLastGroupApart = false;
  BALLS_LANE V Splat(std::int32_t value) { return V{} + value; }
  BALLS_LANE V Iota(std::int32_t first) {
    V v{};
    for (int lane = 0; lane < kLanes; ++lane)
      v[lane] = first + lane;
    return v;
  }
  BALLS_LANE V Load(const void* from) {
    V v;
    std::memcpy(&v, from, sizeof v);
    return v;
  }
  // The halves of a less those of b, wrapping.
  BALLS_LANE V Sub16(V a, V b) {
    return reinterpret_cast<V>(reinterpret_cast<U>(a) - reinterpret_cast<U>(b));
  }
  // The lanes below n set, for 0 <= n <= kLanes.
  BALLS_LANE unsigned Below(std::ptrdiff_t n) { return n >= kLanes ? ~0u : (1u << n) - 1; }
};

// One lane: plain integers, with the same results as the vector widths lane by lane.
struct One {
  static constexpr int kLanes = 1;
  static constexpr bool kLastGroupApart = false;
  using V = std::int32_t;
  BALLS_LANE V Splat(std::int32_t value) { return value; }
  BALLS_LANE V Iota(std::int32_t first) { return first; }
  BALLS_LANE V Load(const void* from) {
    V v;
    std::memcpy(&v, from, sizeof v);
    return v;
  }
  BALLS_LANE V Sub16(V a, V b) { return Pack(Half(a, 0) - Half(b, 0), Half(a, 1) - Half(b, 1)); }
  // The products of the signed halves, summed, wrapping as the instruction does.
  BALLS_LANE V Madd16(V a, V b) {
    const auto product = [](std::int32_t x, std::int32_t y) {
      return static_cast<std::uint32_t>(x * y);
    };
    return static_cast<V>(product(Half(a, 0), Half(b, 0)) + product(Half(a, 1), Half(b, 1)));
  }
  BALLS_LANE unsigned Mask(bool set) { return set ? 1u : 0u; }
  BALLS_LANE unsigned Below(std::ptrdiff_t n) { return n >= 1 ? 1u : 0u; }
  // Appends value to out[count] when mask picks it; returns the new count. Writes one entry
  // in either case, without a branch: whether a lane is picked is as good as random.
  BALLS_LANE std::size_t Append(V value, unsigned mask, std::int32_t* out, std::size_t count) {
    out[count] = value;
    return count + mask;
  }

 private:
  BALLS_LANE std::int32_t Half(V a, int high) {
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(a) >> (16 * high) & 0xFFFFu);
  }
  BALLS_LANE V Pack(std::int32_t low, std::int32_t high) {
    return static_cast<V>(static_cast<std::uint16_t>(low) |
                          static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16);
  }
};

#if defined(BALLS_SSE2) || defined(BALLS_SIMD128)
using V4 = std::int32_t __attribute__((vector_size(16)));
using U4 = std::uint16_t __attribute__((vector_size(16)));
#endif

#if defined(BALLS_SSE2)
// Four lanes of SSE2, which every x86-64 processor has.
struct Sse2 : Vectors<V4, U4, 4> {
  using V = V4;
  BALLS_LANE V Madd16(V a, V b) {
    return reinterpret_cast<V>(
        _mm_madd_epi16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
  }
  BALLS_LANE unsigned Mask(V set) {
    return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(set)));
  }
  // Appends the lanes of values that mask picks to out[count ...], in lane order; returns
  // the new count. Writes four entries.
  BALLS_LANE std::size_t Append(V values, unsigned mask, std::int32_t* out, std::size_t count) {
    for (int lane = 0; lane < 4; ++lane) {
      out[count] = values[lane];
      count += mask >> lane & 1;
    }
    return count;
  }
};
#endif

#if defined(BALLS_SIMD128)
// For each mask of four lanes, the bytes of the lanes it sets, first to last, then the
// others': packs the lanes a test picks to the front with one byte shuffle.
struct ByteCompaction {
  alignas(16) std::uint8_t bytes[16][16] = {};
  constexpr ByteCompaction() {
    for (int mask = 0; mask < 16; ++mask) {
      int n = 0;
      for (const bool picked : {true, false})
        for (int lane = 0; lane < 4; ++lane)
          if (((mask >> lane & 1) != 0) == picked)
            for (int byte = 0; byte < 4; ++byte)
              bytes[mask][n++] = static_cast<std::uint8_t>(4 * lane + byte);
    }
  }
};
inline constexpr ByteCompaction kByteCompaction;

// Four lanes of WebAssembly's SIMD.
struct Simd128 : Vectors<V4, U4, 4> {
  using V = V4;
  // Measured in Chromium: the one-core simulation of 10,000 balls a tenth faster so (8.8
  // against 9.9 ms), and of 1,000 a quarter (300 against 400 us). GCC's loops of the other
  // widths ran some 5% slower so on x86-64, and keep the mask.
  static constexpr bool kLastGroupApart = true;
  BALLS_LANE V Madd16(V a, V b) { return wasm_i32x4_dot_i16x8(a, b); }
  BALLS_LANE unsigned Mask(V set) { return wasm_i32x4_bitmask(set); }
  // As Sse2::Append, by one byte shuffle. Lane by lane, as Sse2's, it compiles to a store of
  // the vector and a load of each lane, and the one-core simulation of 1,000 balls took 867
  // instead of 380 us a tick. Writes four entries.
  BALLS_LANE std::size_t Append(V values, unsigned mask, std::int32_t* out, std::size_t count) {
    const V packed = wasm_i8x16_swizzle(values, Load(kByteCompaction.bytes[mask]));
    std::memcpy(out + count, &packed, sizeof packed);
    return count + static_cast<std::size_t>(std::popcount(mask));
  }
};
#endif

#if defined(BALLS_WIDE)
using V8 = std::int32_t __attribute__((vector_size(32)));
using H8 = std::int16_t __attribute__((vector_size(32)));
using U8 = std::uint16_t __attribute__((vector_size(32)));

// For each mask of eight lanes, the lanes it sets, first to last, then the others: packs the
// lanes a test picks to the front with one permutation.
struct Compaction {
  alignas(32) std::int32_t lanes[256][8] = {};
  constexpr Compaction() {
    for (int mask = 0; mask < 256; ++mask) {
      int n = 0;
      for (int lane = 0; lane < 8; ++lane)
        if ((mask >> lane & 1) != 0) lanes[mask][n++] = lane;
      for (int lane = 0; lane < 8; ++lane)
        if ((mask >> lane & 1) == 0) lanes[mask][n++] = lane;
    }
  }
};
inline constexpr Compaction kCompaction;

// Eight lanes of AVX2.
struct Avx2 : Vectors<V8, U8, 8> {
  using V = V8;
  BALLS_LANE V Madd16(V a, V b) {
    return __builtin_ia32_pmaddwd256(reinterpret_cast<H8>(a), reinterpret_cast<H8>(b));
  }
  BALLS_LANE unsigned Mask(V set) {
    using F = float __attribute__((vector_size(32)));
    return static_cast<unsigned>(__builtin_ia32_movmskps256(reinterpret_cast<F>(set)));
  }
  // As Sse2::Append, by one permutation. Writes eight entries.
  BALLS_LANE std::size_t Append(V values, unsigned mask, std::int32_t* out, std::size_t count) {
    const V order = Load(kCompaction.lanes[mask]);
    const V packed = __builtin_ia32_permvarsi256(values, order);
    std::memcpy(out + count, &packed, sizeof packed);
    return count + static_cast<std::size_t>(std::popcount(mask));
  }
};
#endif

#undef BALLS_LANE

}  // namespace lanes

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
