// The table against the plain rules of the reference, tick by tick, over random scenes
// chosen to reach every branch of the fast tick: crowded cells, balls at walls and in
// corners, balls far off the table or wrapping at the ends of 32 bits, radii of 0, below 0
// and beyond the disc table, fields written between ticks, balls added in between. One table
// lists the kinds of scene; each kind runs on every way the fast road runs (variants.h).
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "button_ball.h"
#include "lockstep.h"
#include "variants.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr TColor kColours[] = {clRed, clBlue, clGreen, clBlack, 0x123456};

#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned kScale = 4;  // the sanitizers make every tick several times slower
#else
constexpr unsigned kScale = 1;
#endif

using Road = Tick::Road;

// The draws a scene is made of, and the table they make, with the plain rules beside it.
class Scene {
 public:
  Scene(unsigned seed, Variant variant) : seed_(seed), variant_(variant), random_(seed) {}

  unsigned Seed() const { return seed_; }
  int Pick(int lo, int hi) { return std::uniform_int_distribution<>(lo, hi)(random_); }
  std::int32_t Any() { return std::uniform_int_distribution<std::int32_t>(kMin, kMax)(random_); }
  bool Chance(int percent) { return Pick(0, 99) < percent; }
  TColor Colour() { return kColours[Pick(0, 4)]; }
  // Near an end of 32 bits.
  std::int32_t Extreme() { return Chance(50) ? kMax - Pick(0, 3) : kMin + Pick(0, 3); }

  // A radius mostly as the button makes them, sometimes 0, below 0, or beyond the disc
  // table and the grid's reach.
  std::int32_t Radius() {
    switch (Pick(0, 9)) {
      case 0:
        return Pick(-3, 0);
      case 1:
        return Pick(250, 600);
      default:
        return Pick(1, 40);
    }
  }

  // The table of width x height pixels, its fast road run as the scene's variant says.
  Lockstep& Table(int width, int height) { return table_.emplace(width, height, variant_); }
  Lockstep& Made() { return *table_; }

 private:
  unsigned seed_;
  Variant variant_;
  std::mt19937 random_;
  std::optional<Lockstep> table_;
};

// What other code does before each tick of a scene; nothing, in most.
using BeforeTick = std::function<void()>;

// Many balls crowded into a few cells, so that cells overflow and exchanges chain.
BeforeTick DensePiles(Scene& s) {
  const int w = s.Pick(40, 220), h = s.Pick(30, 160);
  Lockstep& table = s.Table(w, h);
  const int cx = s.Pick(0, w), cy = s.Pick(0, h), spread = s.Pick(2, 40);
  const int balls = s.Pick(20, 140);
  for (int i = 0; i < balls; ++i)
    table.NeuerKreis(cx + s.Pick(-spread, spread), cy + s.Pick(-spread, spread),
                     s.Chance(90) ? s.Pick(1, 30) : s.Radius(), s.Pick(-3, 3), s.Pick(-3, 3),
                     s.Colour());
  return {};
}

// Balls touching or crossing walls, in corners, moving in every direction.
BeforeTick WallsAndCorners(Scene& s) {
  const int w = s.Pick(60, 200), h = s.Pick(50, 150);
  Lockstep& table = s.Table(w, h);
  for (int i = 0; i < 60; ++i) {
    const std::int32_t r = s.Chance(90) ? s.Pick(0, 25) : s.Radius();
    const std::int32_t wallX[] = {r, r - 1, r + 1, w - r, w - r - 1, w - r + 1, s.Pick(0, w)};
    const std::int32_t wallY[] = {r, r - 1, r + 1, h - r, h - r - 1, h - r + 1, s.Pick(0, h)};
    table.NeuerKreis(wallX[s.Pick(0, 6)], wallY[s.Pick(0, 6)], r, s.Pick(-4, 4), s.Pick(-4, 4),
                     s.Colour());
  }
  return {};
}

// Balls far off the table, at the ends of 32 bits, with huge radii and velocities that wrap
// them around every tick, among ordinary ones.
BeforeTick FarOffHugeAndFast(Scene& s) {
  const int w = s.Pick(40, 160), h = s.Pick(30, 120);
  Lockstep& table = s.Table(w, h);
  for (int i = 0; i < 50; ++i) {
    std::int32_t x = s.Pick(-20, w + 20), y = s.Pick(-20, h + 20), r = s.Radius();
    std::int32_t vx = s.Pick(-3, 3), vy = s.Pick(-3, 3);
    switch (s.Pick(0, 7)) {
      case 0:  // far off, in a small crowd of its own
        x = 1000000 + s.Pick(0, 30);
        y = -2000000 + s.Pick(0, 30);
        break;
      case 1:
        x = s.Extreme();
        y = s.Extreme();
        break;
      case 2:  // too fast for the fast roads: not in every third scene, which take them
        if (s.Seed() % 3 != 0) {
          vx = s.Extreme();
          vy = s.Chance(50) ? s.Extreme() : vy;
        }
        break;
      case 3:
        r = s.Chance(50) ? s.Extreme() : s.Pick(1 << 20, 1 << 30);
        break;
      case 4:  // just outside the grid's area, crossing its edge
        x = -ContactGrid::kMargin + s.Pick(-3, 3);
        vx = s.Pick(-2, 2);
        break;
      case 5:
        x = s.Any();
        y = s.Any();
        r = s.Any() % 100;
        break;
      default:
        break;
    }
    table.NeuerKreis(x, y, r, vx, vy, s.Colour());
  }
  return {};
}

// A crowd on the table with a few balls outside the grid's area: some just beyond its edge,
// touching the crowd's or crossing back, some far off in a crowd of their own.
BeforeTick BallsOffTheGridAmongACrowd(Scene& s) {
  const int w = s.Pick(100, 300), h = s.Pick(80, 200);
  Lockstep& table = s.Table(w, h);
  for (int i = 0; i < 400; ++i) {
    std::int32_t x = s.Pick(0, w), y = s.Pick(0, h);
    const std::int32_t r = s.Pick(3, 40), vx = s.Pick(-3, 3), vy = s.Pick(-3, 3);
    if (s.Chance(3)) {
      x = s.Chance(50) ? w + ContactGrid::kMargin + s.Pick(-4, 30)
                       : -ContactGrid::kMargin - s.Pick(-4, 30);
    } else if (s.Chance(1)) {
      x = 100000 + s.Pick(0, 20);
      y = 100000 + s.Pick(0, 20);
    }
    table.NeuerKreis(x, y, r, vx, vy, s.Colour());
  }
  return {};
}

// Other code writes the balls' fields between ticks, and adds balls; the tick picks up
// every change.
BeforeTick FieldsWrittenAndBallsAddedBetweenTicks(Scene& s) {
  const int w = s.Pick(60, 200), h = s.Pick(50, 150);
  Lockstep& table = s.Table(w, h);
  const auto add = [&s, &table, w, h] {
    table.NeuerKreis(s.Pick(0, w), s.Pick(0, h), s.Pick(1, 20), s.Pick(-3, 3), s.Pick(-3, 3),
                     s.Colour());
  };
  for (int i = 0; i < 40; ++i)
    add();
  return [&s, &table, w, h, add, renumbered = false]() mutable {
    if (s.Chance(20)) add();
    if (renumbered && s.Chance(50)) {
      for (std::size_t i = 0; i < table.Balls(); ++i)
        table.Real(i).nr = table.Plain(i).nr = static_cast<std::int32_t>(i);
      renumbered = false;
    }
    for (int writes = s.Pick(0, 3); writes > 0; --writes) {
      const std::size_t i =
          static_cast<std::size_t>(s.Pick(0, static_cast<int>(table.Balls()) - 1));
      Tkreis& k = table.Real(i);
      ReferenceBall& plain = table.Plain(i);
      switch (s.Pick(0, 6)) {
        case 0:
          k.x = plain.x = s.Chance(80) ? s.Pick(0, w) : s.Any();
          break;
        case 1:
          k.y = plain.y = s.Pick(0, h);
          break;
        case 2:  // now and then about the fastest the fast road takes
          k.vx = plain.vx = s.Chance(90) ? s.Pick(-5, 5) : s.Pick(-129, 129);
          break;
        case 3:
          k.vy = plain.vy = s.Chance(90) ? s.Pick(-5, 5) : s.Extreme();
          break;
        case 4:
          k.radius = plain.radius = s.Radius();
          break;
        case 5:
          k.farbe = plain.farbe = s.Colour();
          break;
        default:  // breaks the numbering for a while: the tick still follows the rule on nr
          k.nr = plain.nr = s.Pick(0, static_cast<int>(table.Balls()));
          renumbered = true;
          break;
      }
    }
  };
}

// Balls as the button makes them, on the main window's table.
BeforeTick ButtonBallsOnTheFullTable(Scene& s) {
  Lockstep& table = s.Table(700, 500);
  for (int i = 0; i < 300; ++i) {
    const ButtonBall b = DrawButtonBall([&](std::int32_t n) { return s.Pick(0, n - 1); });
    table.NeuerKreis(b.x, b.y, b.radius, b.vx, b.vy, b.farbe);
  }
  return {};
}

// What a kind of scene must reach over its seeds besides what every kind must: ticks on the
// fast road, exchanges, and passes on the grid or testing every place as the variant asks.
struct Reaches {
  bool plainTicks = false;       // a ball too fast, a list numbered otherwise
  bool wholeListPasses = false;  // a reach the grid does not list for, a far ball's pass
  bool farContacts = false;      // a pass that touches a ball outside the grid's area
  // None of those: every tick on the fast road, no pass testing the whole list, as the
  // program runs the button's balls.
  bool fastOnly = false;
};

// Seeds first, first + 1, ... first + count - 1.
struct Seeds {
  unsigned first;
  unsigned count;
};

// A kind of scene: how a seed makes one, which seeds, how many ticks, and what it reaches.
struct SceneKind {
  const char* name;
  BeforeTick (*make)(Scene&);  // makes the table and its balls
  Seeds seeds;
  int ticks;
  Reaches reaches = {};
};

constexpr SceneKind kKinds[] = {
    {.name = "DensePiles", .make = DensePiles, .seeds = {1, 24}, .ticks = 160},
    {.name = "WallsAndCorners", .make = WallsAndCorners, .seeds = {100, 24}, .ticks = 160},
    // Too fast for the fast road in most scenes; radii the grid does not list for; balls
    // crossing the edge of its area beside others.
    {.name = "FarOffHugeAndFast",
     .make = FarOffHugeAndFast,
     .seeds = {200, 24},
     .ticks = 120,
     .reaches = {.plainTicks = true, .wholeListPasses = true, .farContacts = true}},
    {.name = "BallsOffTheGridAmongACrowd",
     .make = BallsOffTheGridAmongACrowd,
     .seeds = {300, 12},
     .ticks = 60,
     .reaches = {.farContacts = true}},
    // A renumbered list, or a ball too fast.
    {.name = "FieldsWrittenAndBallsAddedBetweenTicks",
     .make = FieldsWrittenAndBallsAddedBetweenTicks,
     .seeds = {312, 24},
     .ticks = 200,
     .reaches = {.plainTicks = true}},
    {.name = "ButtonBallsOnTheFullTable",
     .make = ButtonBallsOnTheFullTable,
     .seeds = {400, 5},
     .ticks = 40,
     .reaches = {.fastOnly = true}},
};

// A seed makes one scene: the kinds' seeds lie apart.
constexpr bool SeedsApart() {
  for (const SceneKind& a : kKinds)
    for (const SceneKind& b : kKinds)
      if (&a != &b && a.seeds.first < b.seeds.first + b.seeds.count &&
          b.seeds.first < a.seeds.first + a.seeds.count)
        return false;
  return true;
}
static_assert(SeedsApart());

// The roads the ticks of a kind's scenes took, their passes and the exchanges, over all of them.
struct Reached {
  std::array<int, 3> roads{};
  Tick::Counts passes;
  std::size_t exchanges = 0;

  void Add(const Tick::Counts& tick) {
    ++roads[static_cast<std::size_t>(tick.road)];
    passes.gridPasses += tick.gridPasses;
    passes.everyPlacePasses += tick.everyPlacePasses;
    passes.wholeListPasses += tick.wholeListPasses;
    passes.farContacts += tick.farContacts;
  }
  int Ticks(Road road) const { return roads[static_cast<std::size_t>(road)]; }
};

// One kind of scene over its seeds on one way of the fast road. Every seed runs with the loops
// the program runs; every fourth with each other width of the loops this processor runs (they
// share every line but the few operations of a lane type, and all seeds would make the test
// several times longer).
class Differential : public testing::Test {
 public:
  Differential(const SceneKind& kind, Variant variant) : kind_(kind), variant_(variant) {}

  void TestBody() override {
    const unsigned stride = Best(variant_) ? 1 : 4;
    const unsigned seeds = (kind_.seeds.count + kScale - 1) / kScale;
    for (unsigned seed = kind_.seeds.first; seed < kind_.seeds.first + seeds; seed += stride) {
      SCOPED_TRACE(testing::Message() << "seed " << seed);
      Run(seed);
      if (HasFatalFailure()) return;
    }
    EXPECT_GT(reached_.Ticks(Road::kFast), 0);
    EXPECT_GT(reached_.exchanges, 0u);
    // The small tables' passes without the grid where asked for, on the grid elsewhere.
    EXPECT_EQ(reached_.passes.everyPlacePasses > 0, variant_.everyPlace)
        << reached_.passes.everyPlacePasses;
    EXPECT_EQ(reached_.passes.gridPasses > 0, !variant_.everyPlace) << reached_.passes.gridPasses;
    if (kind_.reaches.plainTicks) {
      EXPECT_GT(reached_.Ticks(Road::kPlain), 0);
    }
    if (kind_.reaches.wholeListPasses) {
      EXPECT_GT(reached_.passes.wholeListPasses, 0u);
    }
    if (kind_.reaches.farContacts) {
      EXPECT_GT(reached_.passes.farContacts, 0u);
    }
    if (kind_.reaches.fastOnly) {
      EXPECT_EQ(reached_.Ticks(Road::kPlain), 0);
      EXPECT_EQ(reached_.passes.wholeListPasses, 0u);
    }
  }

 private:
  // Ticks the scene of `seed`, checking the balls after every tick and the pixels at
  // checkpoints and at the end.
  void Run(unsigned seed) {
    Scene s(seed, variant_);
    const BeforeTick before = kind_.make(s);
    Lockstep& table = s.Made();
    for (int tick = 0; tick < kind_.ticks; ++tick) {
      if (before) before();
      table.Schritt();
      reached_.Add(table.LastTick());
      ASSERT_EQ(table.DifferentBalls(), "") << "tick " << tick;
      if (tick % 37 == 36) {
        ASSERT_EQ(table.DifferentPixels(), "") << "tick " << tick;
      }
    }
    ASSERT_EQ(table.DifferentPixels(), "") << "at the end";
    reached_.exchanges += table.Exchanges();
  }

  const SceneKind& kind_;
  const Variant variant_;
  Reached reached_;
};

}  // namespace

// A test for each kind of scene on each way the fast road runs, named by both.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (const SceneKind& kind : kKinds)
    for (const Variant variant : AllVariants())
      testing::RegisterTest(
          "Differential", (std::string(kind.name) + "/" + Name(variant)).c_str(), nullptr, nullptr,
          __FILE__, __LINE__,
          [&kind, variant]() -> Differential* { return new Differential(kind, variant); });
  return RUN_ALL_TESTS();
}
