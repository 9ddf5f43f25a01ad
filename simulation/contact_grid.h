#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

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
  // Room past the last entry of a list of candidates, which the pass reads eight at a time.
  static constexpr std::size_t kPadding = 8;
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
  std::size_t Propose(const Query& q, Scratch& scratch, std::int32_t* out, std::size_t room) const;

  // A tick that finds each pass's contacts as the pass comes, on one thread, lets the slots
  // follow their balls: ball moved to packed place `now`.
  void Follow(std::int32_t ball, std::uint32_t now) {
    slotXY_[static_cast<std::size_t>(slot_[static_cast<std::size_t>(ball)])] = now;
  }
  // With every slot following its ball: writes to out, in list order, the balls that the
  // contact rule finds touching self, which stands at packed place `centre` now; every ball
  // stands within moveX, moveY of its place at Build. Returns how many; out holds an entry
  // for every ball and kSpill more.
  std::size_t Touching(const Query& q, Scratch& scratch, std::int32_t* out) const;

 private:
  static constexpr int kCellShift = std::countr_zero(static_cast<unsigned>(kCellSize));
  static constexpr int kWordBits = 64;
  // Place of the padding slots: beyond the reach and slack of any place in the area, yet
  // near enough that every difference fits 16 bits.
  static constexpr std::int32_t kNowhere = 2 * kMaxGridExtent;
  static constexpr std::int32_t kNoCell = -1;

  // Calls run(first, end) for the slots of each row's cells that the disc of radius reach
  // about centre, widened by slackX and slackY, overlaps.
  template <class Run>
  void ForEachRun(std::uint32_t centre, std::int32_t reach, std::int32_t slackX,
                  std::int32_t slackY, Run&& run) const;
  template <bool kWide>
  std::size_t TouchingIn(const Query& q, Scratch& scratch, std::int32_t* out) const;
  std::size_t TouchingPlain(const Query& q, Scratch& scratch, std::int32_t* out) const;
  std::size_t TouchingWide(const Query& q, Scratch& scratch, std::int32_t* out) const;
  template <bool kWide>
  std::size_t ProposeIn(const Query& q, Scratch& scratch, std::int32_t* out,
                        std::size_t room) const;
  std::size_t ProposePlain(const Query& q, Scratch& scratch, std::int32_t* out,
                           std::size_t room) const;
  std::size_t ProposeWide(const Query& q, Scratch& scratch, std::int32_t* out,
                          std::size_t room) const;
  // Appends to found the ball of every slot in [first, end) that may be within reach.
  template <bool kWide>
  std::size_t CollectSlots(std::int32_t first, std::int32_t end, const Query& q,
                           std::int32_t* found, std::size_t count) const;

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
