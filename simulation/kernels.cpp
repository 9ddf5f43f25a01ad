// The tick's loops over candidates, written once over a lane type and built for every width:
// the functions of each width are built for the instructions it needs and call only functions
// always inlined into them, so no other code runs those instructions.
#include "kernels.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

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

// The rule on the places now of the candidates with slots list[c] for c < n, or with no list
// (kAll) of the balls 0 ... n - 1, each ball's slot its index, appending the slots of those it
// finds touching to contacts in order.
template <class L, bool kAll>
[[gnu::always_inline]] inline std::size_t Contacts(const std::int32_t* list, std::size_t n,
                                                   const Probe& p, std::int32_t* contacts) {
  using V = typename L::V;
  // Every offset of the area, and of the padding, from a place of the area fits 16 bits.
  const V from = L::Splat(static_cast<std::int32_t>(packed::Pack(p.x, p.y)));
  const V reach2 = L::Splat(p.reach2), own = L::Splat(p.slot);
  constexpr unsigned kEvery = (1u << L::kLanes) - 1;  // a mask of every lane
  V slot = L::Iota(0);                                // with no list
  std::size_t count = 0;
  if constexpr (L::kLastGroupApart) {
    // The whole groups, then the last one alone: only its lanes below n count.
    const auto group = [&](std::size_t c, unsigned lanes) {
      if constexpr (!kAll) slot = L::Load(list + c);
      const V d = L::Sub16(L::Load(p.candidatePlaces + c), from);
      const unsigned in =
          (L::Mask(contact::Misses(L::Madd16(d, d), reach2, slot, own)) ^ kEvery) & lanes;
      count = L::Append(slot, in, contacts, count);
      if constexpr (kAll) slot += L::Splat(L::kLanes);
    };
    const std::size_t whole = n - n % L::kLanes;
    std::size_t c = 0;
    for (; c < whole; c += L::kLanes)
      group(c, kEvery);
    if (c < n) group(c, L::Below(static_cast<std::ptrdiff_t>(n - c)));
    return count;
  }
  for (std::size_t c = 0; c < n; c += L::kLanes) {
    if constexpr (!kAll) slot = L::Load(list + c);
    const V d = L::Sub16(L::Load(p.candidatePlaces + c), from);
    const unsigned in = (L::Mask(contact::Misses(L::Madd16(d, d), reach2, slot, own)) ^ kEvery) &
                        L::Below(static_cast<std::ptrdiff_t>(n - c));
    count = L::Append(slot, in, contacts, count);
    if constexpr (kAll) slot += L::Splat(L::kLanes);
  }
  return count;
}

template <class L>
[[gnu::always_inline]] inline std::size_t Touching(const ContactGrid::Lists& g,
                                                   const ContactGrid::Query& q,
                                                   std::int32_t* contacts) {
  // The entries hold the places now: the balls before the pass's have moved, its own has, and
  // those after it have not yet, so the rule decides on the list of the tile it began in alone.
  const std::size_t tile = ContactGrid::TileOf(q.startPlace, g.columns);
  const std::int32_t first = g.firstEntry[tile], end = g.firstEntry[tile + 1];
  return Contacts<L, false>(g.slot + first, static_cast<std::size_t>(end - first),
                            {g.placeNow + first, packed::Low(q.placeNow), packed::High(q.placeNow),
                             q.reach * q.reach, q.slot},
                            contacts);
}

bool Always() {
  return true;
}

// The functions of one width, and its row of the table below.
#define BALLS_KERNELS(L, kRuns)                                                    \
  std::size_t Touching(const ContactGrid::Lists& g, const ContactGrid::Query& q,   \
                       std::int32_t* contacts) {                                   \
    return kernels::Touching<L>(g, q, contacts);                                   \
  }                                                                                \
  std::size_t AllContacts(std::size_t n, const Probe& p, std::int32_t* contacts) { \
    return kernels::Contacts<L, true>(nullptr, n, p, contacts);                    \
  }                                                                                \
  constexpr Kernels kWidth{Lanes{L::kLanes}, kRuns, Touching, AllContacts};

namespace one {
BALLS_KERNELS(lanes::One, Always)
}
#if defined(BALLS_SSE2)
namespace four {
BALLS_KERNELS(lanes::Sse2, Always)
}
#elif defined(BALLS_SIMD128)
// Every engine that loads a module built for SIMD runs it.
namespace four {
BALLS_KERNELS(lanes::Simd128, Always)
}
#endif
#if defined(BALLS_WIDE)
// Whether this processor has the instructions the eight lanes' loops are built for.
bool HasAvx2() {
  __builtin_cpu_init();  // may run before the constructors that would set it up
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,popcnt,lzcnt")
namespace eight {
BALLS_KERNELS(lanes::Avx2, HasAvx2)
}
#pragma GCC pop_options
#endif

#undef BALLS_KERNELS

// Every width this build has, narrowest first. A sixteen-lane width of AVX-512 ran, and made
// the one-core tick at 10,000 balls more than twice as slow as eight lanes on the processors
// measured (35 against 15 ms), so it is not built.
constexpr Kernels kWidths[] = {
    one::kWidth,
#if defined(BALLS_SSE2) || defined(BALLS_SIMD128)
    four::kWidth,
#endif
#if defined(BALLS_WIDE)
    eight::kWidth,
#endif
};
static_assert(std::is_sorted(std::begin(kWidths), std::end(kWidths),
                             [](const Kernels& a, const Kernels& b) {
                               return a.lanes.count < b.lanes.count;
                             }));

}  // namespace

const Kernels& For(Lanes lanes) {
  const Lanes resolved = Resolve(lanes);
  return *std::find_if(std::begin(kWidths), std::end(kWidths),
                       [&](const Kernels& k) { return k.lanes == resolved; });
}

constexpr std::size_t kPadding = static_cast<std::size_t>(std::end(kWidths)[-1].lanes.count);

}  // namespace kernels

std::string Name(Lanes lanes) {
  return lanes == Lanes::kBest ? "Best" : "Lanes" + std::to_string(lanes.count);
}

std::span<const Lanes> RunnableLanes() {
  // Found once, and with no allocation: a tick allocates nothing.
  struct Runnable {
    std::array<Lanes, std::size(kernels::kWidths)> lanes{};
    std::size_t count = 0;
  };
  static const Runnable runnable = [] {
    Runnable r;
    for (const kernels::Kernels& width : kernels::kWidths)
      if (width.runs()) r.lanes[r.count++] = width.lanes;
    return r;
  }();
  return {runnable.lanes.data(), runnable.count};
}

Lanes Resolve(Lanes asked) {
  const std::span<const Lanes> runnable = RunnableLanes();
  return std::find(runnable.begin(), runnable.end(), asked) != runnable.end() ? asked
                                                                              : runnable.back();
}
