#pragma once

#include <cstddef>
#include <cstdint>

#include "contact_grid.h"
#include "lanes.h"

// The tick's loops over candidates, each written once over a lane type (lane_types.h) and
// built for every width this build has: proposing from the grid's lists, refining a proposal,
// testing candidates and appending the contacts, and finding a pass's contacts on the grid. A tick
// chooses one width for all of them (For).
namespace kernels {

// What a pass's contact test needs: ball `self` with reach^2, and where the candidates'
// places come from. In a list, candidate c's place is offsets[c] and (x, y) is self's place,
// both from one origin (self's place at the tick's start, or the grid's); over all balls, ball
// j's place is now[j] and (x, y) is self's place now.
struct Probe {
  const std::uint32_t* now = nullptr;
  const std::uint32_t* offsets = nullptr;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t reach2 = 0;
  std::int32_t self = 0;
};

// What the refinement of one pass's candidates needs: where their places are read, the pass's
// ball's place at the tick's start, its reach^2, and how far it may have moved since.
struct Refinement {
  const std::uint32_t* places = nullptr;
  std::uint32_t origin = 0;
  std::int32_t reach2 = 0;
  std::int32_t moveX = 0;
  std::int32_t moveY = 0;
};

// The loops of one width.
struct Kernels {
  Lanes lanes = Lanes::kScalar;
  // As ContactGrid::Propose and ContactGrid::Touching, on its lists.
  std::size_t (*propose)(const ContactGrid::Lists& grid, const ContactGrid::Query& q,
                         std::int32_t* out, std::uint32_t* offsets, std::size_t room) = nullptr;
  std::size_t (*touching)(const ContactGrid::Lists& grid, const ContactGrid::Query& q,
                          std::int32_t* out) = nullptr;
  // Writes to hits, in order, the candidates that the contact rule finds touching: list[c]
  // for c < n, or with no list the balls 0 ... n - 1. Candidates up to n rounded up to
  // ContactGrid::kPadding must be readable; hits has room for n + kPadding.
  std::size_t (*listContacts)(const std::int32_t* list, std::size_t n, const Probe& p,
                              std::int32_t* hits) = nullptr;
  std::size_t (*allContacts)(std::size_t n, const Probe& p, std::int32_t* hits) = nullptr;
  // Appends the candidates from[first ... end - 1] to entries[kept ...], in order, with their
  // offsets from origin, keeping those that may touch (contact::MayTouch) given the pass's
  // ball's move; returns the new kept. Reads no place but those of the candidates.
  std::size_t (*keep)(const Refinement& r, const std::int32_t* from, std::size_t first,
                      std::size_t end, std::int32_t* entries, std::uint32_t* offsets,
                      std::size_t kept) = nullptr;
};

// The loops of width Resolve(lanes).
const Kernels& For(Lanes lanes);

}  // namespace kernels
