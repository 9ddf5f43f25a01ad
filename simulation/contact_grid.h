#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class Tkreis;

// Where the balls stand during one tick, so that a contact pass looks only at the balls
// near the one it tests, and how fast they move: a pass hands velocities along hundreds of
// balls, and here they lie close together. A uniform grid of square cells covers the table
// and a margin around it; balls outside it are kept in a list of their own that every pass
// looks through. Balls are known by their index in the table's list. Surface pixels, origin
// at the surface's top left, y downward; velocities in pixels per tick.
//
// Contact is decided by the integer test dx^2 + dy^2 <= reach^2, which gives the same
// answer as sqrt(dx^2 + dy^2) <= reach in double precision for 0 <= reach <= 2^25: below
// reach^2 + 1 both hold, and sqrt(reach^2 + 1) exceeds reach by more than 1 / (2 reach + 1),
// more than half a unit in the last place of reach, so it does not round back to reach.
class ContactGrid {
 public:
  static constexpr std::int32_t kCellSize = 32;         // pixels
  static constexpr std::int32_t kMargin = 128;          // pixels beyond each edge of the table
  static constexpr std::int32_t kMaxGridExtent = 8192;  // pixels across, at most, with margins
  // Reach (pixels) up to which the grid answers; the integer test is exact far beyond it.
  static constexpr std::int32_t kMaxReach = 1024;

  // Room for `balls` balls on a table of width x height pixels. Allocates: called when a
  // ball is added, never during a tick.
  void Reserve(std::size_t balls, int width, int height);

  // Indexes every ball of `kreise` at its place and takes over their velocities, which
  // stay with the grid until Release. Fails, leaving the grid out of use, unless each
  // ball's nr is its index (the table's own numbering, on which the contact rule's test of
  // nr then reduces to comparing indices) and there is room for all of them.
  bool Build(const std::vector<Tkreis*>& kreise);
  // Gives the balls their velocities back and puts the grid out of use until the next
  // Build.
  void Release();
  bool Live() const { return live_; }
  // How many balls Build indexed.
  std::size_t Size() const { return listed_; }

  // The velocity the grid holds for ball i, if it lists it; else (vx, vy) stay.
  void Velocity(std::size_t i, std::int32_t& vx, std::int32_t& vy) const;
  // Ball i, if listed, now moves with (vx, vy).
  void Keep(std::int64_t i, std::int32_t vx, std::int32_t vy);
  // Ball i has moved: its place in the grid follows its fields.
  void Moved(std::size_t i);

  // The contact pass of ball `self`, at (x, y) with velocity (vx, vy): its contacts are the
  // listed balls other than itself within `reach` (0 ... kMaxReach) of (x, y). In list
  // order each contact takes the velocity that self holds just before, and self ends with
  // the last contact's.
  void PassAlong(std::int64_t self, std::int32_t x, std::int32_t y, std::int32_t reach,
                 std::int32_t& vx, std::int32_t& vy);
  // The same, with touches(j) telling which listed balls j, self aside, are contacts.
  template <class Touches>
  void PassAlongWhere(std::int64_t self, Touches touches, std::int32_t& vx, std::int32_t& vy);

 private:
  // A ball outside the grid's area.
  struct FarBall {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t ball = 0;
  };
  static constexpr std::int32_t kFar = -1;  // cell of a ball outside the grid's area
  static constexpr int kCellShift = std::countr_zero(static_cast<unsigned>(kCellSize));
  static constexpr int kWordBits = 64;
  // Place of an empty slot, relative to the origin: beyond the reach of any place a pass
  // looks from, yet near enough that every difference fits 16 bits.
  static constexpr std::int32_t kNowhere = 2 * kMaxGridExtent;
  // Slots read past the end of the last cell, four at a time.
  static constexpr std::size_t kSlotPadding = 4;

  std::int32_t CellOf(std::int32_t x, std::int32_t y) const;
  // Lays out every cell afresh, with room to spare, from the balls' fields.
  void Layout();
  void Place(std::size_t i, std::int32_t cell, std::int32_t x, std::int32_t y);
  void Remove(std::size_t i);
  // Appends to hits_ the ball of every slot in [first, end) within reach of (x, y), both
  // relative to the origin; returns the new count.
  std::size_t CollectSlots(std::int32_t first, std::int32_t end, std::int32_t x, std::int32_t y,
                           std::int32_t reach, std::size_t count);
  // Fills hits_ with the listed balls within reach of (x, y); returns how many.
  std::size_t CollectNear(std::int32_t x, std::int32_t y, std::int32_t reach);
  // Hands (vx, vy) along the first `count` balls of hits_ other than self, in list order.
  void Rotate(std::int64_t self, std::size_t count, std::int32_t& vx, std::int32_t& vy);

  // A velocity as one word, vx in the low half: a pass copies hundreds of them.
  static std::uint64_t Motion(std::int32_t vx, std::int32_t vy) {
    return static_cast<std::uint32_t>(vx) | std::uint64_t{static_cast<std::uint32_t>(vy)} << 32;
  }
  static std::int32_t Vx(std::uint64_t motion) { return static_cast<std::int32_t>(motion); }
  static std::int32_t Vy(std::uint64_t motion) { return static_cast<std::int32_t>(motion >> 32); }

  const std::vector<Tkreis*>* kreise_ = nullptr;
  bool live_ = false;
  std::size_t listed_ = 0;           // balls Build indexed
  std::size_t room_ = 0;             // balls there is room for
  std::int32_t originX_ = -kMargin;  // surface pixel at the grid's top left
  std::int32_t originY_ = -kMargin;
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  // Per cell, its first slot (one more entry ends the last cell) and the slots in use. The
  // cells of a row follow each other; slots not in use hold kNowhere.
  std::vector<std::int32_t> start_;
  std::vector<std::int32_t> count_;
  // Per slot, a ball's place relative to the origin as two 16-bit halves, x in the low
  // one, and its index.
  std::vector<std::uint32_t> slotXY_;
  std::vector<std::int32_t> slotBall_;
  std::vector<std::int32_t> hits_;  // the contacts of one pass, in no order
  std::vector<FarBall> far_;
  std::size_t farCount_ = 0;
  std::vector<std::int32_t> cell_;     // per ball, its cell or kFar
  std::vector<std::int32_t> slot_;     // per ball, its index in the slots or in far_
  std::vector<std::uint64_t> marks_;   // per ball, one bit; all clear between passes
  std::vector<std::uint64_t> motion_;  // per ball, its velocity while the grid is live
};

template <class Touches>
void ContactGrid::PassAlongWhere(std::int64_t self, Touches touches, std::int32_t& vx,
                                 std::int32_t& vy) {
  std::size_t count = 0;
  for (std::size_t j = 0; j < listed_; ++j) {
    hits_[count] = static_cast<std::int32_t>(j);
    count += touches(j);
  }
  Rotate(self, count, vx, vy);
}
