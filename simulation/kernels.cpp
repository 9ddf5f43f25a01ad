// The tick's loops over candidates, written once over a lane type and built for every width:
// the functions of each width are built for the instructions it needs and call only functions
// always inlined into them, so no other code runs those instructions.
#include "kernels.h"

#include <cstddef>
#include <utility>

#include "contact.h"
#include "lane_types.h"
#include "packed.h"
#include "simd.h"

// The loops' lanes pass between functions always inlined into the functions of their width,
// whose calls take none: GCC warns of a calling convention that no call uses.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace kernels {
namespace {

// The entries of the list of the tile in which self began the tick.
[[gnu::always_inline]] inline std::pair<std::int32_t, std::int32_t> TileOf(
    const ContactGrid::Lists& g, std::uint32_t start) {
  const std::int32_t t = (packed::High(start) >> ContactGrid::kTileShift) * g.columns +
                         (packed::Low(start) >> ContactGrid::kTileShift);
  return {g.start[t], g.start[t + 1]};
}

// The rule on the places now of candidates list[c] for c < n, or with no list (kAll) of the
// balls 0 ... n - 1, appending those it finds touching to hits in order.
template <class L, bool kAll>
[[gnu::always_inline]] inline std::size_t Contacts(const std::int32_t* list, std::size_t n,
                                                   const Probe& p, std::int32_t* hits) {
  using V = typename L::V;
  // Every offset of the area, and of the padding, from a place of the area fits 16 bits.
  const V from = L::Splat(static_cast<std::int32_t>(packed::Pack(p.x, p.y)));
  const V reach2 = L::Splat(p.reach2), self = L::Splat(p.self);
  V ball = L::Iota(0);  // with no list
  std::size_t count = 0;
  for (std::size_t c = 0; c < n; c += L::kLanes) {
    if constexpr (!kAll) ball = L::Load(list + c);
    const V d = L::Sub16(L::Load(p.places + c), from);
    const unsigned in = L::Mask(contact::NearPacked<L>(d, reach2, ball, self)) &
                        L::Below(static_cast<std::ptrdiff_t>(n - c));
    count = L::Append(ball, in, hits, count);
    if constexpr (kAll) ball += L::Splat(L::kLanes);
  }
  return count;
}

template <class L>
[[gnu::always_inline]] inline std::size_t Touching(const ContactGrid::Lists& g,
                                                   const ContactGrid::Query& q, std::int32_t* out) {
  // The entries hold the places now: the balls before self have moved, self has, and those
  // after it have not yet, so the rule decides on the tile's list alone.
  const auto [first, end] = TileOf(g, q.start);
  return Contacts<L, false>(
      g.ball + first, static_cast<std::size_t>(end - first),
      {g.now + first, packed::Low(q.centre), packed::High(q.centre), q.reach * q.reach, q.self},
      out);
}

}  // namespace

// The functions of one width, which Kernels holds.
#define BALLS_KERNELS(L, kLanes)                                                 \
  std::size_t Touching(const ContactGrid::Lists& g, const ContactGrid::Query& q, \
                       std::int32_t* out) {                                      \
    return kernels::Touching<L>(g, q, out);                                      \
  }                                                                              \
  std::size_t AllContacts(std::size_t n, const Probe& p, std::int32_t* hits) {   \
    return kernels::Contacts<L, true>(nullptr, n, p, hits);                      \
  }                                                                              \
  constexpr Kernels kSet{kLanes, Touching, AllContacts};

namespace one {
BALLS_KERNELS(lanes::One, Lanes::kScalar)
}
#if defined(BALLS_SSE2)
namespace four {
BALLS_KERNELS(lanes::Sse2, Lanes::k4)
}
#endif
#if defined(BALLS_WIDE)
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,popcnt,lzcnt")
namespace eight {
BALLS_KERNELS(lanes::Avx2, Lanes::k8)
}
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx2,bmi,bmi2,popcnt,lzcnt")
namespace sixteen {
BALLS_KERNELS(lanes::Avx512, Lanes::k16)
}
#pragma GCC pop_options
#endif

#undef BALLS_KERNELS

const Kernels& For(Lanes lanes) {
  switch (Resolve(lanes)) {
#if defined(BALLS_SSE2)
    case Lanes::k4:
      return four::kSet;
#endif
#if defined(BALLS_WIDE)
    case Lanes::k8:
      return eight::kSet;
    case Lanes::k16:
      return sixteen::kSet;
#endif
    default:
      return one::kSet;
  }
}

}  // namespace kernels
