#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "packed.h"

namespace kernels {
struct Kernels;
}

// Where the balls stood when a tick began, in square tiles over the table and a margin around
// it, and which balls a contact pass may find: every ball the pass can touch and some that it
// cannot, in list order. Each tile lists, in list order, every ball that may touch a ball
// starting in the tile, so that a pass reads one tile's list and never sorts what it finds.
// Each entry of a list holds a ball's slot and its packed place now. The grid decides no
// contact; the contact rule does, on the candidates. Balls are known by their slots, which
// Build is given. The words are the tick's (tick.h).
class ContactGrid {
 public:
  static constexpr std::int32_t kTileSize = 32;         // pixels
  static constexpr std::int32_t kMargin = 128;          // pixels beyond each edge of the table
  static constexpr std::int32_t kMaxGridExtent = 8192;  // pixels across, at most, with margins
  // Pixels, the largest reach plus both moves along an axis that a tile's list serves: twice
  // the button's largest radius and both its largest moves (78 + 2 * 3) with some to spare. The
  // lists hold a ball in at most (2 * kMaxApron / kTileSize + 2)^2 = 49 tiles.
  static constexpr std::int32_t kMaxApron = 88;

  // Room for `balls` balls on a table of width x height pixels. Allocates: called when a
  // ball is added, never during a tick.
  void Reserve(std::size_t balls, int width, int height);
  std::size_t Room() const { return room_; }
  // The tiles, and the one in which a ball at packed place `place` of the area lies: on this
  // grid, or on one of `columns` tiles across.
  std::size_t Tiles() const { return firstEntry_.size() - 1; }
  std::size_t TileOf(std::uint32_t place) const { return TileOf(place, columns_); }
  static std::size_t TileOf(std::uint32_t place, std::int32_t columns) {
    return static_cast<std::size_t>((packed::High(place) >> kTileShift) * columns +
                                    (packed::Low(place) >> kTileShift));
  }

  // Whether (x, y) lies in the grid's area.
  bool Covers(std::int32_t x, std::int32_t y) const;
  // The packed place of (x, y), which must lie within 16 bits of the origin.
  std::uint32_t Pack(std::int32_t x, std::int32_t y) const;
  // Lists `balls` balls, ball j of slot slots[j], at their packed places at the tick's start,
  // startPlaces[j], in list order in the tiles they may touch a ball of within reach (0 ...
  // kMaxApron - 2 * max(moveX, moveY)), every ball moving in the tick by at most moveX, moveY
  // along each axis, once. A ball whose place lies outside the area (as the tick puts those
  // the grid does not cover) is in no list, never a candidate.
  void Build(const std::uint32_t* startPlaces, const std::int32_t* slots, std::size_t balls,
             std::int32_t reach, std::int32_t moveX, std::int32_t moveY);
  // The largest reach Build serves with moves of moveX, moveY; below 0 for none.
  static std::int32_t LargestReach(std::int32_t moveX, std::int32_t moveY);

  // A contact pass: of the ball of slot `slot`, at packed place `startPlace` at the tick's
  // start and at `placeNow` now, within `reach` (at most Build's) of which the rule looks.
  struct Query {
    std::uint32_t startPlace = 0;
    std::uint32_t placeNow = 0;
    std::int32_t slot = 0;
    std::int32_t reach = 0;
  };
  // The ball of slot `slot`, at packed place `startPlace` at the tick's start, now stands at
  // `placeNow`: its entries say so to Touching. Every ball's move is told, in list order, once
  // per tick, as the tick's steps come.
  void Moved(std::int32_t slot, std::uint32_t startPlace, std::uint32_t placeNow);
  // Writes to contacts, in list order, the slots of the balls that the contact rule finds
  // touching the pass's ball at the places the entries hold now. Returns how many; contacts
  // holds one for every ball and kernels::kPadding more.
  std::size_t Touching(const Query& q, std::int32_t* contacts,
                       const kernels::Kernels& kernels) const;

  // What the loops read of the grid: per entry of the lists a slot and its ball's packed
  // place now, followed by kernels::kPadding entries of slot 0 nowhere near; per tile its
  // first entry, one more ending the last tile; and how the tiles lie.
  struct Lists {
    const std::int32_t* slot = nullptr;
    const std::uint32_t* placeNow = nullptr;
    const std::int32_t* firstEntry = nullptr;
    std::int32_t columns = 0;
  };
  static constexpr int kTileShift = std::countr_zero(static_cast<unsigned>(kTileSize));

 private:
  // Calls visit(tile) for every tile in which a ball at packed place `place` is listed.
  template <class Visit>
  void ForEachTile(std::uint32_t place, Visit&& visit) const;
  // Whether Build lists a ball at packed place `place`: it lies in the area.
  bool Listed(std::uint32_t place) const;
  Lists View() const;

  std::size_t room_ = 0;  // balls there is room for
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  // Build's reach and moves.
  std::int32_t reach_ = 0;
  std::int32_t moveX_ = 0;
  std::int32_t moveY_ = 0;
  // Per row offset dy (0 ... reach_), the largest column offset dx with dx^2 + dy^2 <= reach_^2.
  std::array<std::int32_t, kMaxApron + 1> halfWidth_{};
  // Per tile its first entry; one more ends the last tile.
  std::vector<std::int32_t> firstEntry_;
  // Per tile its first entry whose ball has not moved yet in the tick.
  std::vector<std::int32_t> firstUnmoved_;
  // Per entry, a slot and its ball's packed place now.
  std::vector<std::int32_t> entrySlot_;
  std::vector<std::uint32_t> entryPlaceNow_;
};
