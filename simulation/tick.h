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
// can touch, at their places now; the pass decides each candidate by the contact rule and
// hands the velocities along. On a table too small for the grid to pay, each pass tests every
// ball's place now instead. simulation/README.md walks through it.
//
// Words used here, in the grid and in the kernels, one for each thing:
//   road         how a tick goes, decided when it begins: plain (Schritt calls Stoss, the rules
//                as they are written) or fast (Schritt calls Pass, this machinery).
//   step         one ball's part of a tick in Schritt: Fetch, erase, move, Moved, draw, walls,
//                and its pass.
//   pass         a ball's contact test in its own step, after its move and its walls. On the
//                fast road it reads its tile's list (a grid pass), or tests every ball's place
//                now where the tick builds no grid (an every-place pass), or tests the whole
//                list with the rule for any values (a whole-list pass: a reach the grid does
//                not list for, or a far ball's own pass).
//   candidate    a ball a pass tests by the contact rule; a contact: one the rule finds
//                touching the pass's ball.
//   reach        twice the radius of the pass's ball: how far from its centre the rule finds
//                contacts.
//   place        a ball's centre (x, y), in surface pixels.
//   place now    where a ball stands at this moment of the tick: its place at the tick's start
//                until its move, the place it moved to after.
//   packed place a place relative to the grid's origin (-kMargin, -kMargin) as two 16-bit
//                halves of one word, x in the low one (packed.h); the loops subtract such
//                places half by half and square the offsets in one multiply-add.
//   slot         a ball's index in the velocity table, and the id by which the grid's entries
//                and a pass's contacts name it: its index in the list, or on the grid with no
//                far ball its rank by the tile it began in.
//   velocity     velocities_: per slot, the ball's velocity while a fast tick runs, a byte per
//     table      component.
//   tile         a 32-pixel square of the grid, whose list holds the balls that a pass of a
//                ball which began in it may find.
//   entry        one item of a tile's list: a slot and its ball's packed place now.
//   tile's first where a tile's list begins among the entries; the next tile's first entry
//     entry      ends it.
//   apron        how far beyond a tile its list reaches: the largest reach and both moves.
//   far ball     a ball that began the tick outside the grid's area: in no tile's list, tested
//                apart by every pass and merged into its contacts.
//   hand-along   how a pass exchanges: each contact, in list order, takes the velocity the
//                pass's ball holds just before, and the ball ends with the last one's.
//   lanes        the values a loop over candidates tests at a time, the 32-bit elements of a
//                vector (lane_types.h); a width is how many (Lanes: 1, 4 or 8).
//   expected     expected_: per ball, the fields the rules read (x, y, vx, vy, radius) as
//     fields     the tick expects to find them: as at the tick's start until the ball's step,
//                then as its move and its pass left them.
//
// The fast road needs room for the balls, every ball numbered with its index and none faster
// than kMaxSpeed; any other tick takes the plain road. During a fast tick the velocity table
// owns every velocity: a ball's fields hold the ball's own during its step, from Fetch to its
// pass, and every ball's fields get theirs when the tick ends. A ball's place is its fields',
// which Moved copies into the grid's entries (or placeNow_ when the tick builds no grid).
// That holds only while Schritt calls Fetch, Moved and Pass in the order of the rules, once
// per ball in list order, and a step changes only its own ball: its place between Fetch and
// Moved, and its velocity between Fetch and Pass, no faster than the fastest at the tick's
// start; never a number or a radius. The tick checks all of it on the fast road in every
// build, and stops the program naming the ball and where its step was: the order of the
// calls; at Fetch, that the ball's place and velocity are still those of the tick's start; at
// Pass, the place Moved was told, the radius and the speed; at the end, every ball's place,
// velocity and number against its expected fields.
class Tick {
 public:
  static constexpr std::int32_t kMaxSpeed = 127;  // pixels per tick, within a byte

  // The road a tick takes, decided when it begins (kNone: no tick under way).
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

  // What the last tick did: its road, and how its passes on the fast road found their
  // contacts.
  struct Counts {
    Road road = Road::kNone;
    std::size_t gridPasses = 0;        // in their tile's list
    std::size_t everyPlacePasses = 0;  // testing every ball's place now: no grid
    // Testing the whole list with the rule for any values: a reach the grid does not list
    // for, or a far ball's own pass.
    std::size_t wholeListPasses = 0;
    std::size_t farContacts = 0;  // passes that touched a far ball
  };
  const Counts& LastTick() const { return counts_; }

  // Room for `balls` balls on a table of width x height pixels. Allocates: called when a
  // ball is added, never while a tick runs.
  void Reserve(std::size_t balls, int width, int height);

  // Runs body, the tick's loop over the balls of kreise.
  template <class Body>
  void Run(const std::vector<Tkreis*>& kreise, Body&& body);

  // Whether the tick under way takes the fast road, which needs Fetch, Moved and Pass.
  bool Live() const { return road_ == Road::kFast; }
  // Before ball i's step: k = kreise[i] takes its velocity from the velocity table.
  void Fetch(std::size_t i, Tkreis& k);
  // Ball i has moved to the place in its fields.
  void Moved(std::size_t i, const Tkreis& k);
  // The contact pass of ball i, k = kreise[i], after its move and reflection; on the fast
  // road only.
  void Pass(std::size_t i, Tkreis& k, const std::vector<Tkreis*>& kreise);

 private:
  // Markers in reach_.
  static constexpr std::int32_t kWholeList = -1;  // the ball's pass looks at the whole list
  static constexpr std::int32_t kFar = -2;        // a far ball

  // Where the step of the ball under way has come to, in the order Schritt calls the hooks.
  enum class Stage { kFetch, kMoved, kPass };

  // A velocity of the fast road, each component within a byte: a pass hands hundreds along,
  // and at 10,000 balls the table of them fits the first-level cache.
  struct Velocity {
    std::int8_t vx = 0;
    std::int8_t vy = 0;
  };
  // The fields of a ball that the rules read, as the tick expects to find them (its number is
  // its index).
  struct Fields {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t vx = 0;
    std::int32_t vy = 0;
    std::int32_t radius = 0;
  };

  // Takes the start of the tick from kreise and decides its road, in this one place.
  Road Begin(const std::vector<Tkreis*>& kreise);
  // The phases of Begin, in order. Takes every ball's expected fields, its packed place at the
  // start or whether it is far, and the tick's largest moves and reach; whether the fast road
  // gives the plain rules' results.
  bool TakeStart(const std::vector<Tkreis*>& kreise);
  // Chooses between the grid and every place, and the loops of options.lanes.
  void ChooseLoops();
  // Each ball's reach, where the grid lists for it, else kWholeList.
  void SetReaches();
  // Numbers the balls' slots.
  void NumberSlots();
  // Fills the velocity table from the balls' velocities at the start.
  void FillVelocities();
  // The candidates' places now, as at the start: the grid's entries, or placeNow_.
  void ListPlaces();
  // Ball 0's Fetch comes next.
  void StartSteps();
  // Checks every ball's fields, then gives the balls their velocities back.
  void End(const std::vector<Tkreis*>& kreise);
  // Hands k's velocity along its n contacts in contacts_.
  void HandAlong(std::size_t i, Tkreis& k, std::size_t n);
  // Writes to contacts_, in list order, the balls the contact rule finds touching ball i at
  // their places now, testing every ball of the grid's area; returns how many.
  std::size_t EveryPlace(std::size_t i);
  // Merges into the n contacts in contacts_, in list order, the far balls that touch k;
  // returns how many there are then.
  std::size_t WithFar(const Tkreis& k, const std::vector<Tkreis*>& kreise, std::size_t n);
  // A pass that looks at the whole list with the rule for any values.
  void WholeListPass(std::size_t i, Tkreis& k, const std::vector<Tkreis*>& kreise);
  // Ball i = k ends its pass with the velocity `carried`. Not inlined: inlined, GCC keeps
  // the carried velocity's two bytes apart in the hand-along's loop, two more loads per four
  // contacts.
  [[gnu::noinline]] void GiveBack(std::size_t i, Tkreis& k, Velocity carried);
  // Stops the program unless ball i's step is at `stage`: Schritt broke the order the fast
  // road relies on.
  void Expect(Stage stage, std::size_t i) const;
  // The fields ExpectFields compares.
  static constexpr unsigned kPlace = 1, kVelocity = 2, kRadius = 4, kNumber = 8;
  // Stops the program unless ball i = k has the expected kFields; `when` says where its step
  // is.
  template <unsigned kFields>
  void ExpectFields(std::size_t i, const Tkreis& k, const char* when) const;
  // Stops the program, naming ball i and the first of `fields` of k that differs from its
  // expected one.
  [[noreturn]] void Changed(std::size_t i, const Tkreis& k, unsigned fields,
                            const char* when) const;
  // Stops the program, naming ball i and what its step broke.
  [[noreturn]] static void Broken(std::size_t i, const char* what);

  ContactGrid grid_;
  const kernels::Kernels* kernels_ = nullptr;  // of options.lanes, from the tick's start
  // Per ball, from the tick's start: its expected fields, its packed place at the start, and
  // its reach, or kWholeList, or kFar (its place then nowhere near, at the start and now).
  std::vector<Fields> expected_;
  std::vector<std::uint32_t> startPlace_;
  std::vector<std::int32_t> reach_;
  // Per ball, its packed place now when the tick builds no grid (else the grid's entries hold
  // it), kept by Moved; then padding nowhere near.
  std::vector<std::uint32_t> placeNow_;
  // Per ball, its slot: on the grid with every ball on it, the balls by the tile they began
  // in, row by row, so that the velocities a pass hands along lie close together in memory;
  // else its index.
  std::vector<std::int32_t> slot_;
  std::vector<std::int32_t> firstSlot_;    // per tile, the first slot of the balls begun in it
  std::vector<Velocity> velocities_;       // the velocity table, per slot
  std::vector<std::int32_t> contacts_;     // the slots of one pass's contacts, in list order
  std::vector<std::int32_t> merged_;       // the same with the far balls', then swapped
  std::vector<std::int32_t> far_;          // the far balls, in list order
  std::vector<std::int32_t> farTouching_;  // those of them that touch the pass's ball
  std::size_t farCount_ = 0;
  std::size_t listed_ = 0;  // balls when the tick began
  std::int32_t moveX_ = 0;  // the largest |vx| at the tick's start, and |vy|
  std::int32_t moveY_ = 0;
  std::int32_t gridReach_ = 0;  // the largest reach the grid lists for; below 0 for none
  Road road_ = Road::kNone;
  bool gridBuilt_ = false;  // else the passes test every ball's place now
  // The order of the hooks: the ball whose step comes, and how far it has come.
  std::size_t next_ = 0;
  Stage stage_ = Stage::kFetch;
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
