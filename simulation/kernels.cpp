// The tick's loops over candidates, written once over a lane type and built for every width:
// the functions of each width are built for the instructions it needs and call only functions
// always inlined into them, so no other code runs those instructions.
#include "kernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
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

constexpr std::size_t kListAhead = 128;  // candidates fetched ahead of a list's test

// The entries of the list of the tile in which self began the tick.
[[gnu::always_inline]] inline std::pair<std::int32_t, std::int32_t> TileOf(
    const ContactGrid::Lists& g, std::uint32_t start) {
  const std::int32_t t = (packed::High(start) >> ContactGrid::kTileShift) * g.columns +
                         (packed::Low(start) >> ContactGrid::kTileShift);
  return {g.start[t], g.start[t + 1]};
}

// Appends to found the ball of every entry in [first, end) that may touch self
// (contact::MayTouch) by self's pass, tested from self's place at the tick's start: by then a
// ball before self has moved by its move and one after it not, and self by its own. Each
// candidate's offset from self, both at the start, goes to offsets.
template <class L>
[[gnu::always_inline]] inline std::size_t CollectEntries(
    const ContactGrid::Lists& g, std::int32_t first, std::int32_t end, const ContactGrid::Query& q,
    std::int32_t* found, std::uint32_t* offsets, std::size_t count) {
  using V = typename L::V;
  const std::int32_t one = q.moveX | q.moveY << 16;
  const V centre = L::Splat(static_cast<std::int32_t>(q.start)), self = L::Splat(q.self);
  const V after = L::Splat(one), before = L::Splat(2 * one);
  const V reach2 = L::Splat(q.reach * q.reach);
  const std::int32_t* balls = g.ball;
  for (std::int32_t t = first; t < end; t += L::kLanes) {
    const V ball = L::Load(balls + t);
    const V d = L::Sub16(L::Gather(g.places, balls + t), centre);
    unsigned in = L::Mask(contact::MayTouch<L>(d, L::Select(ball > self, after, before), reach2));
    in &= L::Below(end - t);  // entries past the end belong to the next tile
    L::Append(d, in, reinterpret_cast<std::int32_t*>(offsets), count);
    count = L::Append(ball, in, found, count);
  }
  return count;
}

template <class L>
[[gnu::always_inline]] inline std::size_t Propose(const ContactGrid::Lists& g,
                                                  const ContactGrid::Query& q, std::int32_t* out,
                                                  std::uint32_t* offsets, std::size_t room) {
  // A piece at a time while the candidates fit; out holds room and kSpill more.
  const auto [first, end] = TileOf(g, q.start);
  std::size_t count = 0;
  for (std::int32_t t = first; t < end && count <= room;
       t += static_cast<std::int32_t>(ContactGrid::kPiece))
    count =
        CollectEntries<L>(g, t, std::min(t + static_cast<std::int32_t>(ContactGrid::kPiece), end),
                          q, out, offsets, count);
  return count > room ? ContactGrid::kOverflow : count;
}

// Where a contact test reads the candidates' places: offsets[c] of candidate c (a list), or
// now[j] of ball j (all balls).
enum class Places { kOffsets, kAll };

// Kernels::listContacts, Kernels::allContacts, and the rule on a list of candidates' places
// now.
template <class L, Places kFrom>
[[gnu::always_inline]] inline std::size_t Contacts(const std::int32_t* list, std::size_t n,
                                                   const Probe& p, std::int32_t* hits) {
  using V = typename L::V;
  // Every offset of the area, and of the padding, from a place of the area fits 16 bits.
  const V from = L::Splat(static_cast<std::int32_t>(packed::Pack(p.x, p.y)));
  const V reach2 = L::Splat(p.reach2), self = L::Splat(p.self);
  V ball = L::Iota(0);  // with no list
  std::size_t count = 0;
  for (std::size_t c = 0; c < n; c += L::kLanes) {
    V place;
    if constexpr (kFrom == Places::kOffsets) {
      // Another thread wrote the list: its lines come from afar.
      if (c % 16 == 0) {
        __builtin_prefetch(list + c + kListAhead);
        __builtin_prefetch(p.offsets + c + kListAhead);
      }
      ball = L::Load(list + c);
      place = L::Load(p.offsets + c);
    } else {
      place = L::Load(p.now + c);
    }
    const V d = L::Sub16(place, from);
    const unsigned in = L::Mask(contact::NearPacked<L>(d, reach2, ball, self)) &
                        L::Below(static_cast<std::ptrdiff_t>(n - c));
    count = L::Append(ball, in, hits, count);
    if constexpr (kFrom == Places::kAll) ball += L::Splat(L::kLanes);
  }
  return count;
}

template <class L>
[[gnu::always_inline]] inline std::size_t Touching(const ContactGrid::Lists& g,
                                                   const ContactGrid::Query& q, std::int32_t* out) {
  // The entries hold the places now: the balls before self have moved, self has, and those
  // after it have not yet, so the rule decides on the tile's list alone.
  const auto [first, end] = TileOf(g, q.start);
  return Contacts<L, Places::kOffsets>(g.ball + first, static_cast<std::size_t>(end - first),
                                       {nullptr, g.now + first, packed::Low(q.centre),
                                        packed::High(q.centre), q.reach * q.reach, q.self},
                                       out);
}

template <class L>
[[gnu::always_inline]] inline std::size_t Keep(const Refinement& r, const std::int32_t* from,
                                               std::size_t first, std::size_t end,
                                               std::int32_t* entries, std::uint32_t* offsets,
                                               std::size_t kept) {
  using V = typename L::V;
  const V origin = L::Splat(static_cast<std::int32_t>(r.origin));
  const V slack = L::Splat(r.moveX | r.moveY << 16), reach2 = L::Splat(r.reach2);
  const std::uint32_t* places = r.places;  // read once: the stores could alias r
  std::size_t h = first;
  // Whole groups of lanes, then the last few one by one.
  for (; h + L::kLanes <= end; h += L::kLanes) {
    const V j = L::Load(from + h);
    const V d = L::Sub16(L::Gather(places, from + h), origin);  // as packed::Relative
    const unsigned in = L::Mask(contact::MayTouch<L>(d, slack, reach2));
    L::Append(d, in, reinterpret_cast<std::int32_t*>(offsets), kept);
    kept = L::Append(j, in, entries, kept);
  }
  if constexpr (L::kLanes > 1) return Keep<lanes::One>(r, from, h, end, entries, offsets, kept);
  return kept;
}

}  // namespace

// The functions of one width, which Kernels holds.
#define BALLS_KERNELS(L, kLanes)                                                                   \
  std::size_t Propose(const ContactGrid::Lists& g, const ContactGrid::Query& q, std::int32_t* out, \
                      std::uint32_t* offsets, std::size_t room) {                                  \
    return kernels::Propose<L>(g, q, out, offsets, room);                                          \
  }                                                                                                \
  std::size_t Touching(const ContactGrid::Lists& g, const ContactGrid::Query& q,                   \
                       std::int32_t* out) {                                                        \
    return kernels::Touching<L>(g, q, out);                                                        \
  }                                                                                                \
  std::size_t ListContacts(const std::int32_t* list, std::size_t n, const Probe& p,                \
                           std::int32_t* hits) {                                                   \
    return kernels::Contacts<L, Places::kOffsets>(list, n, p, hits);                               \
  }                                                                                                \
  std::size_t AllContacts(std::size_t n, const Probe& p, std::int32_t* hits) {                     \
    return kernels::Contacts<L, Places::kAll>(nullptr, n, p, hits);                                \
  }                                                                                                \
  std::size_t Keep(const Refinement& r, const std::int32_t* from, std::size_t first,               \
                   std::size_t end, std::int32_t* entries, std::uint32_t* offsets,                 \
                   std::size_t kept) {                                                             \
    return kernels::Keep<L>(r, from, first, end, entries, offsets, kept);                          \
  }                                                                                                \
  constexpr Kernels kSet{kLanes, Propose, Touching, ListContacts, AllContacts, Keep};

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
