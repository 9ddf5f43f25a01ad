#pragma once

#include <cstddef>
#include <cstdint>

#include "contact_grid.h"
#include "lanes.h"

// The tick's loops over candidates, each written once over a lane type (lane_types.h) and
// built for every width this build has: testing a tile's list, or every ball, by the contact
// rule and appending the contacts. A tick chooses one width for all of them (For).
namespace kernels {

// What a pass's contact test needs: ball `self` with reach^2 at (x, y), its packed place now,
// and the candidates' places now, places[c] for candidate c (in a list, or ball c).
struct Probe {
  const std::uint32_t* places = nullptr;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t reach2 = 0;
  std::int32_t self = 0;
};

// The loops of one width.
struct Kernels {
  Lanes lanes = Lanes::kScalar;
  // As ContactGrid::Touching, on its lists.
  std::size_t (*touching)(const ContactGrid::Lists& grid, const ContactGrid::Query& q,
                          std::int32_t* out) = nullptr;
  // Writes to hits, in order, the balls 0 ... n - 1 that the contact rule finds touching.
  // Places up to n rounded up to ContactGrid::kPadding must be readable; hits has room for
  // n + kPadding.
  std::size_t (*allContacts)(std::size_t n, const Probe& p, std::int32_t* hits) = nullptr;
};

// The loops of width Resolve(lanes).
const Kernels& For(Lanes lanes);

}  // namespace kernels
