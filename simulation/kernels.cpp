// The tick's loops over candidates, written once over a lane type and built for every width:
// the functions of each width are built for the instructions it needs and call only functions
// always inlined into them, so no other code runs those instructions.
#include "kernels.h"

#include <algorithm>
#include <bit>
#include <cmath>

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

constexpr int kCellShift = std::countr_zero(static_cast<unsigned>(ContactGrid::kCellSize));
constexpr std::size_t kListAhead = 128;  // candidates fetched ahead of a list's test

// Calls run(first, end) for the slots of each row's cells that the disc of radius reach
// about centre, widened by slackX and slackY, overlaps.
template <class Run>
[[gnu::always_inline]] inline void ForEachRun(const ContactGrid::Slots& g, std::uint32_t centre,
                                              std::int32_t reach, std::int32_t slackX,
                                              std::int32_t slackY, Run&& run) {
  // Row by row: the cells of one row lie side by side in the slots.
  const std::int64_t reach2 = std::int64_t{reach} * reach;
  const std::int64_t rx = packed::Low(centre);
  const std::int64_t ry = packed::High(centre);
  const std::int64_t row0 = std::max<std::int64_t>((ry - reach - slackY) >> kCellShift, 0);
  const std::int64_t row1 = std::min<std::int64_t>((ry + reach + slackY) >> kCellShift, g.rows - 1);
  for (std::int64_t row = row0; row <= row1; ++row) {
    // Half the widened disc's width at the row's nearest edge, or a little more.
    const std::int64_t top = row << kCellShift;
    const std::int64_t dy = std::max<std::int64_t>(
        std::max<std::int64_t>({top - ry, ry - (top + ContactGrid::kCellSize - 1), 0}) - slackY, 0);
    if (dy > reach) continue;
    const auto half =
        static_cast<std::int64_t>(std::sqrt(static_cast<double>(reach2 - dy * dy))) + 1 + slackX;
    const std::int64_t col0 = std::max<std::int64_t>((rx - half) >> kCellShift, 0);
    const std::int64_t col1 = std::min<std::int64_t>((rx + half) >> kCellShift, g.columns - 1);
    if (col0 > col1) continue;
    const std::int64_t cells = row * g.columns;
    run(g.start[cells + col0], g.start[cells + col1 + 1]);
  }
}

// Writes the count balls in found, each once, to out in list order: one bit per ball in
// marks (clear before and after) gives each ball its rank among them, the balls marked in
// the words before its own plus those below it in its word, without branches or a chain
// from one ball to the next. ranks holds one entry per word.
[[gnu::always_inline]] inline std::size_t InListOrder(const std::int32_t* found, std::size_t count,
                                                      std::uint64_t* marks, std::uint32_t* ranks,
                                                      std::size_t words, std::int32_t* out) {
  for (std::size_t h = 0; h < count; ++h) {
    const auto ball = static_cast<std::uint32_t>(found[h]);
    marks[ball / 64] |= std::uint64_t{1} << (ball % 64);
  }
  std::uint32_t before = 0;
  for (std::size_t w = 0; w < words; ++w) {
    ranks[w] = before;
    before += static_cast<std::uint32_t>(std::popcount(marks[w]));
  }
  for (std::size_t h = 0; h < count; ++h) {
    const auto ball = static_cast<std::uint32_t>(found[h]);
    const std::uint64_t below = marks[ball / 64] & ((std::uint64_t{1} << (ball % 64)) - 1);
    out[ranks[ball / 64] + static_cast<std::uint32_t>(std::popcount(below))] = found[h];
  }
  std::fill_n(marks, words, 0);
  return count;
}

// Appends to found the ball of every slot in [first, end) that may touch self when self's
// pass comes (contact::MayTouch from the places at the tick's start): self has moved by then,
// a ball before self has, a ball after it has not.
template <class L>
[[gnu::always_inline]] inline std::size_t CollectSlots(const ContactGrid::Slots& g,
                                                       std::int32_t first, std::int32_t end,
                                                       const ContactGrid::Query& q,
                                                       std::int32_t* found, std::size_t count) {
  using V = typename L::V;
  const std::int32_t one = q.moveX | q.moveY << 16;
  const V centre = L::Splat(static_cast<std::int32_t>(q.centre)), self = L::Splat(q.self);
  const V after = L::Splat(one), before = L::Splat(2 * one), reach2 = L::Splat(q.reach * q.reach);
  const std::int32_t* balls = g.ball;
  const std::uint32_t* xy = g.xy;
  for (std::int32_t t = first; t < end; t += L::kLanes) {
    const V ball = L::Load(balls + t);
    const V d = L::Sub16(L::Load(xy + t), centre);
    unsigned in = L::Mask(contact::MayTouch<L>(d, L::Select(ball > self, after, before), reach2));
    in &= L::Below(end - t);  // slots past the end belong to others
    count = L::Append(ball, in, found, count);
  }
  return count;
}

// Appends to found the ball of every slot in [first, end) that the contact rule finds
// touching self, from the places in the slots.
template <class L>
[[gnu::always_inline]] inline std::size_t TouchingSlots(const ContactGrid::Slots& g,
                                                        std::int32_t first, std::int32_t end,
                                                        const ContactGrid::Query& q,
                                                        std::int32_t* found, std::size_t count) {
  using V = typename L::V;
  const V centre = L::Splat(static_cast<std::int32_t>(q.centre));
  const V reach2 = L::Splat(q.reach * q.reach), self = L::Splat(q.self);
  const std::int32_t* balls = g.ball;
  const std::uint32_t* xy = g.xy;
  for (std::int32_t t = first; t < end; t += L::kLanes) {
    const V ball = L::Load(balls + t);
    const V d = L::Sub16(L::Load(xy + t), centre);
    unsigned in = L::Mask(contact::NearPacked<L>(d, reach2, ball, self));
    in &= L::Below(end - t);  // slots past the end belong to others
    count = L::Append(ball, in, found, count);
  }
  return count;
}

template <class L>
[[gnu::always_inline]] inline std::size_t Propose(const ContactGrid::Slots& g,
                                                  const ContactGrid::Query& q,
                                                  ContactGrid::Scratch& scratch, std::int32_t* out,
                                                  std::size_t room) {
  // The cells that the disc of radius reach, widened by both moves, overlaps, a piece at a
  // time while the candidates fit; found holds room and one piece more.
  std::int32_t* found = scratch.found.data();
  std::size_t count = 0;
  ForEachRun(
      g, q.centre, q.reach, 2 * q.moveX,
      2 * q.moveY, [&](std::int32_t first, std::int32_t end) __attribute__((always_inline)) {
        for (std::int32_t t = first; t < end && count <= room; t += ContactGrid::kPiece)
          count = CollectSlots<L>(g, t, std::min(t + ContactGrid::kPiece, end), q, found, count);
      });
  if (count > room) return ContactGrid::kOverflow;
  return InListOrder(found, count, scratch.marks.data(), scratch.ranks.data(), g.words, out);
}

template <class L>
[[gnu::always_inline]] inline std::size_t Touching(const ContactGrid::Slots& g,
                                                   const ContactGrid::Query& q,
                                                   ContactGrid::Scratch& scratch,
                                                   std::int32_t* out) {
  // A ball stands within the move of the cell it had at Build, self within its own move of
  // the centre's.
  std::int32_t* found = scratch.found.data();
  std::size_t count = 0;
  ForEachRun(
      g, q.centre, q.reach, q.moveX,
      q.moveY, [&](std::int32_t first, std::int32_t end) __attribute__((always_inline)) {
        count = TouchingSlots<L>(g, first, end, q, found, count);
      });
  return InListOrder(found, count, scratch.marks.data(), scratch.ranks.data(), g.words, out);
}

// Kernels::listContacts with a list, Kernels::allContacts without.
template <class L, bool kList>
[[gnu::always_inline]] inline std::size_t Contacts(const std::int32_t* list, std::size_t n,
                                                   const Probe& p, std::int32_t* hits) {
  using V = typename L::V;
  // Every offset of the area, and of the padding, from a place of the area fits 16 bits.
  const V from = L::Splat(static_cast<std::int32_t>(packed::Pack(p.x, p.y)));
  const V reach2 = L::Splat(p.reach2), self = L::Splat(p.self);
  const std::uint32_t* places = kList ? p.offsets : p.now;
  V ball = L::Iota(0);  // with no list
  std::size_t count = 0;
  for (std::size_t c = 0; c < n; c += L::kLanes) {
    if constexpr (kList) {
      // Another thread wrote the list: its lines come from afar.
      if (c % 16 == 0) {
        __builtin_prefetch(list + c + kListAhead);
        __builtin_prefetch(places + c + kListAhead);
      }
      ball = L::Load(list + c);
    }
    const V d = L::Sub16(L::Load(places + c), from);
    count = L::Append(ball, L::Mask(contact::NearPacked<L>(d, reach2, ball, self)), hits, count);
    if constexpr (!kList) ball += L::Splat(L::kLanes);
  }
  return count;
}

template <class L>
[[gnu::always_inline]] inline std::size_t Keep(const Refinement& r, std::int32_t* entries,
                                               std::size_t first, std::size_t end,
                                               std::uint32_t* offsets, std::size_t kept) {
  using V = typename L::V;
  const V origin = L::Splat(static_cast<std::int32_t>(r.origin));
  const V slack = L::Splat(r.moveX | r.moveY << 16), reach2 = L::Splat(r.reach2);
  const std::uint32_t* places = r.places;  // read once: the stores could alias r
  std::size_t h = first;
  // Whole groups of lanes, then the last few one by one, so that no store reaches a candidate
  // not yet read.
  for (; h + L::kLanes <= end; h += L::kLanes) {
    const V j = L::Load(entries + h);
    const V d = L::Sub16(L::Gather(places, entries + h), origin);  // as packed::Relative
    const unsigned in = L::Mask(contact::MayTouch<L>(d, slack, reach2));
    L::Append(d, in, reinterpret_cast<std::int32_t*>(offsets), kept);
    kept = L::Append(j, in, entries, kept);
  }
  if constexpr (L::kLanes > 1) return Keep<lanes::One>(r, entries, h, end, offsets, kept);
  return kept;
}

}  // namespace

// The functions of one width, which Kernels holds.
#define BALLS_KERNELS(L, kLanes)                                                                   \
  std::size_t Propose(const ContactGrid::Slots& g, const ContactGrid::Query& q,                    \
                      ContactGrid::Scratch& scratch, std::int32_t* out, std::size_t room) {        \
    return kernels::Propose<L>(g, q, scratch, out, room);                                          \
  }                                                                                                \
  std::size_t Touching(const ContactGrid::Slots& g, const ContactGrid::Query& q,                   \
                       ContactGrid::Scratch& scratch, std::int32_t* out) {                         \
    return kernels::Touching<L>(g, q, scratch, out);                                               \
  }                                                                                                \
  std::size_t ListContacts(const std::int32_t* list, std::size_t n, const Probe& p,                \
                           std::int32_t* hits) {                                                   \
    return kernels::Contacts<L, true>(list, n, p, hits);                                           \
  }                                                                                                \
  std::size_t AllContacts(std::size_t n, const Probe& p, std::int32_t* hits) {                     \
    return kernels::Contacts<L, false>(nullptr, n, p, hits);                                       \
  }                                                                                                \
  std::size_t Keep(const Refinement& r, std::int32_t* entries, std::size_t first, std::size_t end, \
                   std::uint32_t* offsets, std::size_t kept) {                                     \
    return kernels::Keep<L>(r, entries, first, end, offsets, kept);                                \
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
