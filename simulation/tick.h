#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "chunk_ring.h"
#include "contact_grid.h"
#include "lanes.h"
#include "workers.h"

class Tkreis;
namespace kernels {
struct Kernels;
}

// The machinery of a tick on its fast road. Within a tick no velocity component grows in
// magnitude (an exchange swaps whole velocities, a reflection negates one component), so the
// largest |vx| and |vy| at the tick's start bound every move of the tick. From the places at
// the start, the contact grid then proposes for every pass, in list order, a superset of the
// balls it can touch; the pass decides each candidate by the contact rule against the
// places the balls stand at now, and hands the velocities along. When there are enough balls
// and workers for them to pay, they propose the passes in chunks, ahead of the passes that
// read them, and give each candidate its offset from the pass's ball wherever the place it
// stands at for that pass is known already (balls after the pass's have not moved, balls of
// the chunks the passes are done with have), so that the pass gathers few places; a chunk no
// worker has taken yet the tick's own thread takes, with the next few, and finds their passes'
// contacts at once. Else the tick's own thread finds each pass's contacts as it comes, on the
// grid itself: its tile's list from the places at the start, and the rule on the places now
// of the balls that have moved.
//
// The fast road needs every ball numbered with its index, drawn on one canvas that calls no
// code of the program's own while it draws (no OnChange), and no faster than kMaxSpeed. No
// code but the tick's then runs while it does, so the velocities may live in the tick's own
// table until it ends. Everything else takes the plain road of the rules as written. A pass
// whose reach (twice the radius) the grid does not propose for, or whose ball lies outside
// the grid's area, looks at every ball; balls outside the area are tested by every pass.
class Tick {
 public:
  static constexpr std::int32_t kMaxSpeed = 127;  // pixels per tick, within a byte
  static constexpr std::size_t kPassesPerChunk = ChunkRing::kPassesPerChunk;

  // The road a tick takes, decided when it begins (kNone: no tick under way).
  // kPlain: the rules as written, every pass over every ball. kOneCore: each pass finds its
  // contacts on the grid as it comes. kThreaded: workers propose the passes' candidates ahead
  // of them into the ring.
  enum class Road { kNone, kPlain, kOneCore, kThreaded };

  // When the workers take part. The program keeps the defaults; tests and benchmarks choose a
  // road through them.
  struct Options {
    // Balls from which the workers propose. Since a pass on the grid reads its tile's places
    // now, a pass from a proposal costs the tick's own thread about what a pass on the grid
    // does, and proposing paid at no table size measured (bench/tick_bench --threaded-from=N
    // at 10,000 and 20,000 balls): off unless a test or benchmark asks for it.
    std::size_t threadedFrom = std::numeric_limits<std::size_t>::max();
    // Balls from which the one-core passes find their contacts on the grid: below, testing
    // every ball's place now costs a pass less than finding a tile's list, and the tick
    // builds no grid (measured: bench/tick_bench --grid-from=N).
    std::size_t gridFrom = 2048;
    // Proposing threads from which the workers take part: with fewer, the passes wait for
    // them, and the tick's own thread alone, which finds each pass's contacts at once, is as
    // fast (two) or faster (one).
    std::size_t helpersFrom = 3;
    // Proposing threads besides the tick's own, at most: the passes read candidates about as
    // fast as three or four threads propose them, and more only sleep and wake more often
    // (measured: bench/tick_bench --helpers-from=1 --max-helpers=N).
    std::size_t maxHelpers = 4;
    // The width of the loops over candidates: the best this processor runs, or one that tests
    // compare with the rest (one it cannot run gives the best).
    Lanes lanes = Lanes::kBest;
  };
  Options options;

  // What the last tick did: its road, and how its contact passes went.
  struct Counts {
    Road road = Road::kNone;
    std::size_t gridPasses = 0;  // found their contacts on the grid as they came
    // Tested every ball's place now as they came: a table too small for the grid to pay.
    std::size_t everyPlacePasses = 0;
    std::size_t listPasses = 0;  // tested the candidates proposed for them
    // Had more candidates than their slot had room for, and tested every ball.
    std::size_t scanPasses = 0;
    std::size_t roomUsedUp = 0;  // of those, the chunk's earlier pass had used up the room
    // Looked at every ball with the rule for any values: a reach the grid does not propose
    // for, or a ball outside its area.
    std::size_t allPasses = 0;
    std::size_t farContacts = 0;   // passes that touched balls outside the grid's area
    std::size_t ownChunks = 0;     // chunks the tick's own thread took: proposed, or passed at once
    std::size_t workerChunks = 0;  // chunks the workers proposed
  };
  const Counts& LastTick() const { return counts_; }

  // Room for `balls` balls on a table of width x height pixels. Allocates: called when a
  // ball is added, never while a tick runs.
  void Reserve(std::size_t balls, int width, int height);
  bool Running() const { return road_ != Road::kNone; }

  // Runs body, the tick's loop over the balls of kreise, on this thread; the workers propose
  // alongside when they pay.
  template <class Body>
  void Run(const std::vector<Tkreis*>& kreise, Body&& body);

  // Whether the tick under way takes a fast road, which needs Fetch, Moved and Pass.
  bool Live() const { return road_ == Road::kOneCore || road_ == Road::kThreaded; }
  // Before ball i's step: k = kreise[i] takes its velocity from the tick's table.
  void Fetch(std::size_t i, Tkreis& k) const;
  // Ball i has moved to the place in its fields.
  void Moved(std::size_t i, const Tkreis& k);
  // The contact pass of ball i, k = kreise[i], after its move and reflection; on the fast
  // road only.
  void Pass(std::size_t i, Tkreis& k, const std::vector<Tkreis*>& kreise);

 private:
  // Markers in reach_ and in a List's count.
  static constexpr std::int32_t kPlain = -1;  // a pass that looks at every ball
  static constexpr std::int32_t kScan = -2;   // too many candidates: the pass tests every ball
  static constexpr std::int32_t kFar = -3;    // a reach: the ball lies outside the grid's area
  static constexpr std::int32_t kFull = -4;   // the slot's room was used up: as kScan
  // Each pass's room in the ring, beyond 128 candidates, is the balls over this.
  static constexpr std::size_t kRoomShare = 8;
  using List = ChunkRing::List;

  // Takes the start of the tick from kreise and decides its road, in this one place.
  Road Begin(const std::vector<Tkreis*>& kreise);
  // How many workers propose alongside the tick's own thread, on a fast road.
  std::size_t Helpers() const;
  // Gives the balls their velocities back.
  void End(const std::vector<Tkreis*>& kreise);
  // A pass that finds its contacts on the grid as it comes.
  void PassAtOnce(std::size_t i, Tkreis& k, const std::vector<Tkreis*>& kreise);
  // A pass that tests the candidates proposed for it in the ring.
  void PassFromRing(std::size_t i, Tkreis& k, const std::vector<Tkreis*>& kreise);
  // Hands k's velocity along its n contacts in hits_.
  void HandAlong(std::size_t i, Tkreis& k, std::size_t n);
  // Writes to hits_, in list order, the balls the contact rule finds touching ball i at their
  // places now, testing every ball of the grid's area; returns how many.
  std::size_t EveryPlace(std::size_t i);
  // Merges into the n contacts in hits_, in list order, the balls outside the grid's area
  // that touch k; returns how many there are then.
  std::size_t WithFar(const Tkreis& k, const std::vector<Tkreis*>& kreise, std::size_t n);
  // A pass that looks at every ball with the rule for any values.
  void PassAll(std::size_t i, Tkreis& k, const std::vector<Tkreis*>& kreise);
  // A worker's task: proposes chunks until there are none left or the tick is over.
  void Propose(std::size_t task);
  // Proposes chunk c into its slot.
  void Fill(std::size_t c, ContactGrid::Scratch& scratch);
  // Writes to entries and offsets, from entries[first ...] on, the n candidates of ball i's pass
  // proposed, with their offsets as far as known, keeping those that may touch, in order;
  // balls before `moved` have moved.
  List Refine(std::size_t i, std::size_t moved, const ContactGrid::Scratch& proposed, std::size_t n,
              std::int32_t* entries, std::uint32_t* offsets, std::size_t first) const;

  ContactGrid grid_;
  ChunkRing ring_;
  const kernels::Kernels* kernels_ = nullptr;  // of options.lanes, from the tick's start
  std::vector<ContactGrid::Scratch> scratch_;  // per proposing task, the tick's own first
  // Per ball, from the tick's start: its packed place and its reach, or kPlain, or kFar for a
  // ball outside the grid's area (its place then nowhere near, in start_ and now_ alike).
  std::vector<std::uint32_t> start_;
  std::vector<std::int32_t> reach_;
  // Per ball, its packed place now while the workers propose: its fields' x and y, kept
  // equal to them by Moved; then padding nowhere near. Else the grid's slots hold it.
  std::vector<std::uint32_t> now_;
  // Per ball, its velocity while the tick runs on the fast road, vx in the low byte: the
  // fields have it before the ball's own step and from the tick's end.
  std::vector<std::uint16_t> motion_;
  std::vector<std::int32_t> hits_;     // the contacts of one pass, in list order
  std::vector<std::int32_t> merged_;   // the same with the far balls', then swapped
  std::vector<std::int32_t> far_;      // the balls outside the grid's area, in list order
  std::vector<std::int32_t> farHits_;  // those of them that touch the pass's ball
  std::size_t farCount_ = 0;
  std::size_t listed_ = 0;  // balls when the tick began
  std::int32_t moveX_ = 0;  // the largest |vx| at the tick's start, and |vy|
  std::int32_t moveY_ = 0;
  Road road_ = Road::kNone;
  std::size_t helpers_ = 0;  // on the threaded road
  std::size_t reading_ = 0;  // chunk the passes read, plus one; 0 before the first
  bool atOnce_ = false;      // its passes find their contacts at once: the tick's own chunk
  bool gridBuilt_ = false;   // else the one-core passes test every ball's place
  Counts counts_;
};

template <class Body>
void Tick::Run(const std::vector<Tkreis*>& kreise, Body&& body) {
  counts_ = {};
  road_ = Begin(kreise);
  if (road_ == Road::kThreaded) {
    Workers::Shared().Run(helpers_ + 1, [&](std::size_t task) {
      if (task == 0) {
        body();
        ring_.Finish();
      } else {
        Propose(task);
      }
    });
    counts_.ownChunks = ring_.TickCounts().byReader;
    counts_.workerChunks = ring_.Chunks() - counts_.ownChunks;
  } else {
    body();
  }
  if (Live()) End(kreise);
  counts_.road = road_;
  road_ = Road::kNone;
}
