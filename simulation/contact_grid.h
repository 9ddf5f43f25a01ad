#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kernels {
struct Kernels;
}

// Where the balls stood when a tick began, in square tiles over the table and a margin around
// it, and which balls a contact pass may find: every ball the pass can touch and some that it
// cannot, in list order. Each tile lists, in list order, every ball that may touch a ball
// starting in the tile, so that a pass reads one tile's list and never sorts what it finds.
// Each entry holds its ball and, for the tick's own thread, the ball's place now. It decides no
// contact; the contact rule does, on the candidates. Balls are known by their index in the table's
// list. Places are surface pixels relative to the grid's origin
// (-kMargin, -kMargin), packed as two 16-bit halves, x in the low one.
class ContactGrid {
 public:
  static constexpr std::int32_t kTileSize = 32;         // pixels
  static constexpr std::int32_t kMargin = 128;          // pixels beyond each edge of the table
  static constexpr std::int32_t kMaxGridExtent = 8192;  // pixels across, at most, with margins
  // Pixels, the largest reach plus both moves along an axis that a tile's list serves: twice
  // the button's largest radius and both its largest moves (78 + 2 * 3) with some to spare. The
  // lists hold a ball in at most (2 * kMaxApron / kTileSize + 2)^2 = 49 tiles.
  static constexpr std::int32_t kMaxApron = 88;
  // Room past the last entry of a list, which the widest loops read sixteen at a time.
  static constexpr std::size_t kPadding = 16;
  // Candidates that Propose collects at a time, each time only while they fit its room.
  static constexpr std::size_t kPiece = 64;
  // Entries past `room` that Propose may write and leave undefined.
  static constexpr std::size_t kSpill = kPiece + kPadding;

  // What one thread that finds candidates on the grid needs of its own: those of one pass, in
  // list order, and their offsets.
  struct Scratch {
    std::vector<std::int32_t> found;
    std::vector<std::uint32_t> offsets;
  };

  // Room for `balls` balls on a table of width x height pixels. Allocates: called when a
  // ball is added, never during a tick.
  void Reserve(std::size_t balls, int width, int height);
  // Room in scratch for the candidates of a pass among `balls` balls, and for Propose with a
  // room of `room`.
  static void Reserve(Scratch& scratch, std::size_t balls, std::size_t room);
  std::size_t Room() const { return room_; }

  // Whether (x, y) lies in the grid's area.
  bool Covers(std::int32_t x, std::int32_t y) const;
  // Packs (x, y), which must lie within 16 bits of the origin.
  std::uint32_t Pack(std::int32_t x, std::int32_t y) const;
  // Lists `balls` balls at their packed places `start` in the tiles they may touch a ball of
  // within reach (0 ... kMaxApron - 2 * max(moveX, moveY)), every ball moving in the tick by
  // at most moveX, moveY along each axis, once. The places must stay put until the next Build. A
  // ball whose place lies outside the area (as the tick puts those the grid does not cover) is in
  // no list, never proposed.
  void Build(const std::uint32_t* start, std::size_t balls, std::int32_t reach, std::int32_t moveX,
             std::int32_t moveY);
  // The largest reach Build serves with moves of moveX, moveY; below 0 for none.
  static std::int32_t LargestReach(std::int32_t moveX, std::int32_t moveY);

  // A contact pass to find candidates for: ball `self`, which began the tick at packed place
  // `start` and is tested from packed place `centre`, within `reach` (at most Build's) of
  // which the rule looks; moveX and moveY are Build's.
  struct Query {
    std::uint32_t start = 0;
    std::uint32_t centre = 0;
    std::int32_t self = 0;
    std::int32_t reach = 0;
    std::int32_t moveX = 0;
    std::int32_t moveY = 0;
  };
  // Writes to out, in list order, every ball that may lie within reach of self when self's
  // pass comes, tested from start: the balls before self in the list have moved by then, self
  // has, and the balls after it have not; and to offsets the offset of each from self, both
  // as they stood at the start. Returns how many, or kOverflow when there are more than
  // `room`; out and offsets hold room + kSpill entries.
  static constexpr std::size_t kOverflow = static_cast<std::size_t>(-1);
  // By the loops of `kernels`' width.
  std::size_t Propose(const Query& q, std::int32_t* out, std::uint32_t* offsets, std::size_t room,
                      const kernels::Kernels& kernels) const;
  // Ball `ball`, which began the tick at packed place `start`, now stands at `now`: its
  // entries say so to Touching. The tick's own thread tells every ball's move, in list order,
  // once per tick, as the tick's steps come; the proposing threads never read these places.
  void Moved(std::int32_t ball, std::uint32_t start, std::uint32_t now);
  // Writes to out, in list order, the balls that the contact rule finds touching self, which
  // stands at centre now, at the places the entries hold now. Returns how many; out holds an
  // entry for every ball and kPadding more.
  std::size_t Touching(const Query& q, std::int32_t* out, const kernels::Kernels& kernels) const;

  // What the loops read of the grid: per entry of the lists a ball's index and its packed
  // place now, followed by kPadding entries of ball 0 nowhere near; per tile its first entry,
  // one more ending the last tile; how the tiles lie; and per ball its place at Build.
  struct Lists {
    const std::int32_t* ball = nullptr;
    const std::uint32_t* now = nullptr;
    const std::int32_t* start = nullptr;
    std::int32_t columns = 0;
    const std::uint32_t* places = nullptr;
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
  // Per tile its first entry; one more entry ends the last tile.
  std::vector<std::int32_t> start_;
  // Per tile its first entry whose ball has not moved yet in the tick.
  std::vector<std::int32_t> unmoved_;
  // Per ball its packed place at Build: the caller's, which stay put while the tick runs.
  const std::uint32_t* places_ = nullptr;
  // Per entry, a ball's index and its packed place now.
  std::vector<std::int32_t> entryBall_;
  std::vector<std::uint32_t> entryNow_;
};
