#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kernels {
struct Kernels;
}

// Where the balls stood when a tick began, in square cells over the table and a margin around
// it, and which balls a contact pass may find: every ball the pass can touch and some that it
// cannot, in list order. It decides no contact; the contact rule does, on the candidates.
// Balls are known by their index in the table's list. Places are surface pixels relative to
// the grid's origin (-kMargin, -kMargin), packed as two 16-bit halves, x in the low one.
class ContactGrid {
 public:
  static constexpr std::int32_t kCellSize = 32;         // pixels
  static constexpr std::int32_t kMargin = 128;          // pixels beyond each edge of the table
  static constexpr std::int32_t kMaxGridExtent = 8192;  // pixels across, at most, with margins
  static constexpr std::int32_t kMaxReach = 1024;       // pixels, the largest reach it proposes for
  static constexpr std::int32_t kMaxSlack = 256;        // pixels, the largest slack it allows for
  // Room past the last entry of a list of candidates, which the widest loops read sixteen at
  // a time.
  static constexpr std::size_t kPadding = 16;
  // Entries past `room` that Propose may write and leave undefined.
  static constexpr std::size_t kSpill = kPadding;
  // Slots that Propose collects at a time, each time only while the candidates fit its room.
  static constexpr std::int32_t kPiece = 64;

  // What one proposing thread needs of its own.
  struct Scratch {
    std::vector<std::int32_t> found;   // candidates in no order
    std::vector<std::uint64_t> marks;  // one bit per ball, all clear between proposals
    std::vector<std::uint32_t> ranks;  // per word of marks, the balls marked before it
  };

  // Room for `balls` balls on a table of width x height pixels. Allocates: called when a
  // ball is added, never during a tick.
  void Reserve(std::size_t balls, int width, int height);
  static void Reserve(Scratch& scratch, std::size_t balls);
  // Room in scratch for Propose alone, among `balls` balls, with a room of up to `room`.
  static void ReserveProposing(Scratch& scratch, std::size_t balls, std::size_t room);
  std::size_t Room() const { return room_; }

  // Whether (x, y) lies in the grid's area.
  bool Covers(std::int32_t x, std::int32_t y) const;
  // Packs (x, y), which must lie within 16 bits of the origin.
  std::uint32_t Pack(std::int32_t x, std::int32_t y) const;
  // Indexes `balls` balls at their packed places `start`; a ball whose place lies outside the
  // area (as the tick puts those the grid does not cover) is in no cell, never proposed.
  void Build(const std::uint32_t* start, std::size_t balls);

  // A contact pass to propose for: ball `self`, at packed place `centre` when the tick began,
  // within `reach` (0 ... kMaxReach) of which the rule looks; every ball moves in the tick by
  // at most moveX, moveY (0 ... kMaxSlack / 2) along each axis, once.
  struct Query {
    std::uint32_t centre = 0;
    std::int32_t self = 0;
    std::int32_t reach = 0;
    std::int32_t moveX = 0;
    std::int32_t moveY = 0;
  };
  // Writes to out, in list order, every ball that may lie within reach of self when self's
  // pass comes: the balls before self in the list have moved by then, self has, and the
  // balls after it have not. Returns how many, or kOverflow when there are more than `room`;
  // out holds room + kSpill entries, and scratch has room for `room` proposals.
  static constexpr std::size_t kOverflow = static_cast<std::size_t>(-1);
  // By the loops of `kernels`' width.
  std::size_t Propose(const Query& q, Scratch& scratch, std::int32_t* out, std::size_t room,
                      const kernels::Kernels& kernels) const;

  // A tick that finds each pass's contacts as the pass comes, on one thread, lets the slots
  // follow their balls: ball moved to packed place `now`.
  void Follow(std::int32_t ball, std::uint32_t now) {
    slotXY_[static_cast<std::size_t>(slot_[static_cast<std::size_t>(ball)])] = now;
  }
  // With every slot following its ball: writes to out, in list order, the balls that the
  // contact rule finds touching self, which stands at packed place `centre` now; every ball
  // stands within moveX, moveY of its place at Build. Returns how many; out holds an entry
  // for every ball and kSpill more.
  std::size_t Touching(const Query& q, Scratch& scratch, std::int32_t* out,
                       const kernels::Kernels& kernels) const;

  // What the loops read of the grid: per slot a ball's packed place and its index, followed
  // by kPadding slots nowhere near; per cell its first slot, one more entry ending the last
  // cell; and the words of Scratch::marks in use.
  struct Slots {
    const std::uint32_t* xy = nullptr;
    const std::int32_t* ball = nullptr;
    const std::int32_t* start = nullptr;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::size_t words = 0;
  };

 private:
  static constexpr int kCellShift = std::countr_zero(static_cast<unsigned>(kCellSize));
  static constexpr int kWordBits = 64;
  static constexpr std::int32_t kNoCell = -1;

  Slots View() const;

  std::size_t room_ = 0;  // balls there is room for
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  // Per cell its first slot; one more entry ends the last cell. A row's cells follow each
  // other.
  std::vector<std::int32_t> start_;
  std::vector<std::int32_t> cell_;  // per ball, its cell
  std::vector<std::int32_t> slot_;  // per ball, its slot
  // Per slot, a ball's packed place and its index.
  std::vector<std::uint32_t> slotXY_;
  std::vector<std::int32_t> slotBall_;
};
