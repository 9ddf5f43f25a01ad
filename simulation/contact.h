#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "integer.h"

// The contact rule and the exchange, each written once: ball o touches the ball k being
// processed when o's centre lies within twice k's radius and o is not k; then k and o swap
// their velocities. Every road and every pass of the tick decides contacts by Misses and
// exchanges by Exchange; spatial structures only propose candidates (simulation/README.md).
namespace contact {

// Lane types (lane_types.h) of wide vectors pass only into functions always inlined into the
// kernels built for them; GCC warns of the calling convention these would have if called.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// The rule's comparison, for one candidate or for each lane of a vector of them, written as
// what it rules out: o misses k where o's offset from k lies beyond k's reach, both by one
// measure (the distance against the reach, or the sum of squares against the reach's square),
// or o is k (by number, or by slot). For one candidate 1 or 0; per lane -1 or 0. Written so,
// a lane's test is one comparison of each kind and their union; the loops invert their masks.
template <class Measure, class Who>
[[gnu::always_inline]] inline auto Misses(Measure offset, Measure reach, Who o, Who k) {
  return (offset > reach) | (o == k);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The exchange on contact: k and o swap their velocities, vx for vx and vy for vy. On the plain
// road k and o are balls; on the fast road the velocity a pass carries along and a contact's in
// the tick's velocity table.
template <class K, class O>
inline void Exchange(K& k, O& o) {
  std::swap(k.vx, o.vx);
  std::swap(k.vy, o.vy);
}

// The distance between two centres (dx, dy) apart. The sum of squares is formed exactly: for
// 32-bit places it reaches 2^65.
inline double Distance(std::int64_t dx, std::int64_t dy) {
  return std::sqrt(static_cast<double>(Int128{dx} * dx + Int128{dy} * dy));
}

// The domain of the rule in integers: offsets and reaches whose squares and sums of squares
// fit 31 bits. There, dx^2 + dy^2 <= reach^2 gives the same answer as Distance(dx, dy) <=
// reach: below reach^2 + 1 both hold, and sqrt(reach^2 + 1) exceeds reach by more than
// 1 / (2 reach + 1), more than half a unit in the last place of reach, so it does not round
// back to reach. The kernels form the sum of squares on offsets packed as two 16-bit halves,
// in one multiply-add.
inline constexpr std::int32_t kMaxNearOffset = 32767;
inline constexpr std::int32_t kMaxNearReach = 32767;

// The rule for any values: o, numbered oNr, at (dx, dy) from k, numbered kNr, of radius
// `radius`.
inline bool Touches(std::int64_t dx, std::int64_t dy, std::int32_t radius, std::int32_t oNr,
                    std::int32_t kNr) {
  const std::int64_t reach = 2 * std::int64_t{radius};
  if (reach >= 0 && reach <= kMaxNearReach && dx >= -kMaxNearOffset && dx <= kMaxNearOffset &&
      dy >= -kMaxNearOffset && dy <= kMaxNearOffset) {
    const auto x = static_cast<std::int32_t>(dx), y = static_cast<std::int32_t>(dy);
    return !Misses(x * x + y * y, static_cast<std::int32_t>(reach * reach), oNr, kNr);
  }
  return !Misses(Distance(dx, dy), static_cast<double>(reach), oNr, kNr);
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
