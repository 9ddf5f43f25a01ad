#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "integer.h"

// The contact rule of a ball's pass, in one place: ball o touches the ball k being processed
// when o's centre lies within twice k's radius and o is not k (their numbers differ). Every
// road of the tick decides contacts here; spatial structures only propose candidates.
namespace contact {

// The distance between two centres (dx, dy) apart. The sum of squares is formed exactly: for
// 32-bit places it reaches 2^65.
inline double Distance(std::int64_t dx, std::int64_t dy) {
  return std::sqrt(static_cast<double>(Int128{dx} * dx + Int128{dy} * dy));
}

// The domain of the integer form below: offsets and reaches whose squares and sums of
// squares fit 31 bits.
inline constexpr std::int32_t kMaxNearOffset = 32767;
inline constexpr std::int32_t kMaxNearReach = 32767;

// The rule in integers, for |dx|, |dy| <= kMaxNearOffset and reach2 = reach * reach with
// 0 <= reach <= kMaxNearReach. dx^2 + dy^2 <= reach^2 gives the same answer as
// Distance(dx, dy) <= reach: below reach^2 + 1 both hold, and sqrt(reach^2 + 1) exceeds reach
// by more than 1 / (2 reach + 1), more than half a unit in the last place of reach, so it does
// not round back to reach.
inline bool Near(std::int32_t dx, std::int32_t dy, std::int32_t reach2, std::int32_t nr,
                 std::int32_t selfNr) {
  return dx * dx + dy * dy <= reach2 && nr != selfNr;
}

// Lane types (lane_types.h) of wide vectors pass only into functions always inlined into the
// kernels built for them; GCC warns of the calling convention these would have if called.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// The integer form on offsets packed as two 16-bit halves (dx in the low one), lane by lane
// for the lanes of lane type L, on the same domain (|dx|, |dy| <= kMaxNearOffset): the sum of
// squares in one multiply-add of the halves. Per lane -1 or 0 (for one lane, true or false).
template <class L>
[[gnu::always_inline]] inline auto NearPacked(typename L::V d, typename L::V reach2,
                                              typename L::V nr, typename L::V selfNr) {
  return (L::Madd16(d, d) < reach2 + 1) & (nr != selfNr);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The rule for any values: o at (dx, dy) from k, of radius `radius`.
inline bool Touches(std::int64_t dx, std::int64_t dy, std::int32_t radius, std::int32_t nr,
                    std::int32_t selfNr) {
  const std::int64_t reach = 2 * std::int64_t{radius};
  if (reach >= 0 && reach <= kMaxNearReach && dx >= -kMaxNearOffset && dx <= kMaxNearOffset &&
      dy >= -kMaxNearOffset && dy <= kMaxNearOffset)
    return Near(static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy),
                static_cast<std::int32_t>(reach * reach), nr, selfNr);
  return Distance(dx, dy) <= static_cast<double>(reach) && nr != selfNr;
}

// Calls touched(c), for c = 0 ... n - 1 in this order, where ball(c) touches ball k by the
// rule for any values: every loop over whole balls, the plain road's and the fast road's.
template <class Ball, class BallAt, class Touched>
void ForEachContact(const Ball& k, std::size_t n, BallAt&& ball, Touched&& touched) {
  for (std::size_t c = 0; c < n; ++c) {
    const Ball& o = ball(c);
    if (Touches(std::int64_t{o.x} - k.x, std::int64_t{o.y} - k.y, k.radius, o.nr, k.nr)) touched(c);
  }
}

}  // namespace contact
