#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "contact_grid.h"

// A width of the tick's loops over candidates: how many lanes they test at a time. kBest asks
// for the best this processor runs.
struct Lanes {
  static const Lanes kBest;
  int count = 0;
  bool operator==(const Lanes&) const = default;
};
inline constexpr Lanes Lanes::kBest{};

std::string Name(Lanes lanes);

// The widths this build has and this processor runs, narrowest first.
std::span<const Lanes> RunnableLanes();

// The width a tick runs for `asked`: that one where it is runnable, else the widest.
Lanes Resolve(Lanes asked);

// The tick's loops over candidates, each written once over a lane type (lane_types.h) and
// built for every width this build has: testing a tile's list, or every ball, by the contact
// rule and appending the contacts. A tick chooses one width for all of them (For).
namespace kernels {

// What a pass's contact test needs: the packed place now of the pass's ball as its halves x
// and y, its squared reach and its slot, and the candidates' packed places now,
// candidatePlaces[c] for candidate c (the entries of a tile, or ball c). Four words after the
// pointer, which GCC turns into vectors from one load; with three it spilled them.
struct Probe {
  const std::uint32_t* candidatePlaces = nullptr;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t reach2 = 0;
  std::int32_t slot = 0;
};

// One width: its lanes, whether this processor runs them, and its loops.
struct Kernels {
  Lanes lanes{};
  bool (*runs)() = nullptr;
  // As ContactGrid::Touching, on its lists.
  std::size_t (*touching)(const ContactGrid::Lists& grid, const ContactGrid::Query& q,
                          std::int32_t* out) = nullptr;
  // Writes to contacts, in order, the balls 0 ... n - 1 that the contact rule finds touching,
  // each ball's slot its index. Places up to n + kPadding must be readable; contacts has room
  // for n + kPadding.
  std::size_t (*allContacts)(std::size_t n, const Probe& p, std::int32_t* contacts) = nullptr;
};

// The loops of width Resolve(lanes).
const Kernels& For(Lanes lanes);

// Room past the end of what the loops are given, which they read and write a group of lanes
// at a time: the widest width's lanes.
extern const std::size_t kPadding;

}  // namespace kernels
