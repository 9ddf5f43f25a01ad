#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "contact_grid.h"
#include "kernels.h"

class Tkreis;

// The machinery of a tick on its fast road. Within a tick no velocity component grows in
// magnitude (an exchange swaps whole velocities, a reflection negates one component), so the
// largest |vx| and |vy| at the tick's start bound every move of the tick. From the places at
// the start, the contact grid lists for every pass, in list order, a superset of the balls it
// can touch, at the places they stand at now; the pass decides each candidate by the contact
// rule and hands the velocities along. On a table too small for the grid to pay, each pass
// tests every ball's place now instead.
//
// The fast road needs every ball numbered with its index, drawn on one canvas that calls no
// code of the program's own while it draws (no OnChange), and no faster than kMaxSpeed. No
// code but the tick's then runs while it does, so the velocities may live in the tick's own
// table until it ends. Everything else takes the plain road of the rules as written. A pass
// whose reach (twice the radius) the grid does not list for, or whose ball lies outside the
// grid's area, looks at every ball; balls outside the area are tested by every pass.
class Tick {
 public:
  static constexpr std::int32_t kMaxSpeed = 127;  // pixels per tick, within a byte

  // The road a tick takes, decided when it begins (kNone: no tick under way).
  // kPlain: the rules as written, every pass over every ball. kFast: each pass finds its
  // contacts on the grid, or among every ball's place now, as it comes.
  enum class Road { kNone, kPlain, kFast };

  // How the fast road runs. The program keeps the defaults; tests and benchmarks choose
  // through them.
  struct Options {
    // Balls from which the passes find their contacts on the grid: below, testing every
    // ball's place now costs a pass less than reading a tile's list, and the tick builds no
    // grid (measured: bench/tick_bench --grid-from=N).
    std::size_t gridFrom = 2048;
    // The width of the loops over candidates: the best this processor runs, or one that tests
    // compare with the rest (one it cannot run gives the best).
    Lanes lanes = Lanes::kBest;
  };
  Options options;

  // What the last tick did: its road, and how its contact passes went.
  struct Counts {
    Road road = Road::kNone;
    std::size_t gridPasses = 0;  // found their contacts on the grid
    // Tested every ball's place now: a table too small for the grid to pay.
    std::size_t everyPlacePasses = 0;
    // Looked at every ball with the rule for any values: a reach the grid does not list for,
    // or a ball outside its area.
    std::size_t allPasses = 0;
    std::size_t farContacts = 0;  // passes that touched balls outside the grid's area
  };
  const Counts& LastTick() const { return counts_; }

  // Room for `balls` balls on a table of width x height pixels. Allocates: called when a
  // ball is added, never while a tick runs.
  void Reserve(std::size_t balls, int width, int height);
  bool Running() const { return road_ != Road::kNone; }

  // Runs body, the tick's loop over the balls of kreise.
  template <class Body>
  void Run(const std::vector<Tkreis*>& kreise, Body&& body);

  // Whether the tick under way takes the fast road, which needs Fetch, Moved and Pass.
  bool Live() const { return road_ == Road::kFast; }
  // Before ball i's step: k = kreise[i] takes its velocity from the tick's table.
  void Fetch(std::size_t i, Tkreis& k) const;
  // Ball i has moved to the place in its fields.
  void Moved(std::size_t i, const Tkreis& k);
  // The contact pass of ball i, k = kreise[i], after its move and reflection; on the fast
  // road only.
  void Pass(std::size_t i, Tkreis& k, const std::vector<Tkreis*>& kreise);

 private:
  // Markers in reach_.
  static constexpr std::int32_t kPlain = -1;  // a pass that looks at every ball
  static constexpr std::int32_t kFar = -2;    // the ball lies outside the grid's area

  // Takes the start of the tick from kreise and decides its road, in this one place.
  Road Begin(const std::vector<Tkreis*>& kreise);
  // Gives the balls their velocities back.
  void End(const std::vector<Tkreis*>& kreise);
  // Hands k's velocity along its n contacts in hits_.
  void HandAlong(std::size_t i, Tkreis& k, std::size_t n);
  // Writes to hits_, in list order, the balls the contact rule finds touching ball i at their
  // places now, testing every ball of the grid's area; returns how many.
  std::size_t EveryPlace(std::size_t i);
  // Merges into the n contacts in hits_, in list order, the balls outside the grid's area
  // that touch k; returns how many there are then.
  std::size_t WithFar(const Tkreis& k, const std::vector<Tkreis*>& kreise, std::size_t n);
  // Numbers the m balls' slots in motion_ and the grid's entries.
  void NumberSlots(std::size_t m);
  // A pass that looks at every ball with the rule for any values.
  void PassAll(std::size_t i, Tkreis& k, const std::vector<Tkreis*>& kreise);

  ContactGrid grid_;
  const kernels::Kernels* kernels_ = nullptr;  // of options.lanes, from the tick's start
  // Per ball, from the tick's start: its packed place and its reach, or kPlain, or kFar for a
  // ball outside the grid's area (its place then nowhere near, in start_ and now_ alike).
  std::vector<std::uint32_t> start_;
  std::vector<std::int32_t> reach_;
  // Per ball, its packed place now when the tick builds no grid (else the grid's entries hold
  // it): its fields' x and y, kept equal to them by Moved; then padding nowhere near.
  std::vector<std::uint32_t> now_;
  // Per ball, its slot in motion_, the id the grid's entries and a pass's contacts know it
  // by: on the grid with every ball on it, the balls by the tile they began in, row by row,
  // so that the velocities a pass hands along lie close together in memory; else its index.
  std::vector<std::int32_t> slot_;
  std::vector<std::int32_t> tileFirst_;  // per tile, its first slot
  // Per slot, its ball's velocity while the tick runs on the fast road, vx in the low byte:
  // the fields have it before the ball's own step and from the tick's end.
  std::vector<std::uint16_t> motion_;
  std::vector<std::int32_t> hits_;     // the slots of one pass's contacts, in list order
  std::vector<std::int32_t> merged_;   // the same with the far balls', then swapped
  std::vector<std::int32_t> far_;      // the balls outside the grid's area, in list order
  std::vector<std::int32_t> farHits_;  // those of them that touch the pass's ball
  std::size_t farCount_ = 0;
  std::size_t listed_ = 0;  // balls when the tick began
  std::int32_t moveX_ = 0;  // the largest |vx| at the tick's start, and |vy|
  std::int32_t moveY_ = 0;
  Road road_ = Road::kNone;
  bool gridBuilt_ = false;  // else the passes test every ball's place
  Counts counts_;
};

template <class Body>
void Tick::Run(const std::vector<Tkreis*>& kreise, Body&& body) {
  counts_ = {};
  road_ = Begin(kreise);
  body();
  if (Live()) End(kreise);
  counts_.road = road_;
  road_ = Road::kNone;
}
