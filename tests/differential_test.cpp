// The table against the plain rules of the reference, tick by tick, over random scenes
// chosen to reach every branch of the fast tick: crowded cells, balls at walls and in
// corners, balls far off the table or wrapping at the ends of 32 bits, radii of 0, below 0
// and beyond the disc table, fields written between ticks, balls added in between.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <random>

#include "button_ball.h"
#include "lockstep.h"
#include "variants.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr TColor kColours[] = {clRed, clBlue, clGreen, clBlack, 0x123456};

#if defined(__SANITIZE_ADDRESS__)
constexpr int kScale = 4;  // the sanitizers make every tick several times slower
#else
constexpr int kScale = 1;
#endif

using Road = Tick::Road;

// The roads a test's ticks took, and how their passes found their contacts, over all of them.
struct Taken {
  std::array<int, 3> roads{};
  Tick::Counts passes;

  void Add(const Tick::Counts& tick) {
    ++roads[static_cast<std::size_t>(tick.road)];
    passes.gridPasses += tick.gridPasses;
    passes.everyPlacePasses += tick.everyPlacePasses;
    passes.wholeListPasses += tick.wholeListPasses;
    passes.farContacts += tick.farContacts;
  }
  int Ticks(Road road) const { return roads[static_cast<std::size_t>(road)]; }
};

// The real table and the plain rules driven alike, each tick's road and passes counted.
class Pair : public Lockstep {
 public:
  Pair(int width, int height, Variant variant, Taken& taken)
      : Lockstep(width, height, variant), taken_(taken) {}

  void Tick() {
    Schritt();
    taken_.Add(LastTick());
  }

 private:
  Taken& taken_;
};

// Every scene runs on the fast road with the loops the program runs; a quarter of them with
// each other width of the loops this processor runs (they share every line but the few
// operations of a lane type, and the whole set would make the test several times longer).
// Each test checks that its ticks took the fast road, and its passes the way the variant asks
// for; a test whose scenes call for the plain road or the other passes checks those too.
class Differential : public testing::TestWithParam<Variant> {
 protected:
  static unsigned Stride() { return Best(GetParam()) ? 1 : 4; }
  void TearDown() override {
    EXPECT_GT(taken_.Ticks(Road::kFast), 0);
    // The small tables' passes without the grid where asked for, on the grid elsewhere.
    EXPECT_EQ(taken_.passes.everyPlacePasses > 0, GetParam().everyPlace)
        << taken_.passes.everyPlacePasses;
    EXPECT_EQ(taken_.passes.gridPasses > 0, !GetParam().everyPlace) << taken_.passes.gridPasses;
  }

  Taken taken_;
};

class Scene {
 public:
  explicit Scene(unsigned seed) : random_(seed) {}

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

  // Ticks `pair` `ticks` times, checking the balls after every tick and the pixels at
  // checkpoints and at the end; `between` runs before each tick.
  template <class Between>
  void Run(Pair& pair, int ticks, Between between) {
    for (int tick = 0; tick < ticks; ++tick) {
      between(tick);
      pair.Tick();
      ASSERT_EQ(pair.DifferentBalls(), "") << "tick " << tick;
      if (tick % 37 == 36) {
        ASSERT_EQ(pair.DifferentPixels(), "") << "tick " << tick;
      }
    }
    ASSERT_EQ(pair.DifferentPixels(), "") << "at the end";
  }

 private:
  std::mt19937 random_;
};

// Many balls crowded into a few cells, so that cells overflow and exchanges chain.
TEST_P(Differential, DensePiles) {
  for (unsigned seed = 1; seed <= 24 / kScale; seed += Stride()) {
    Scene s(seed);
    const int w = s.Pick(40, 220), h = s.Pick(30, 160);
    Pair pair(w, h, GetParam(), taken_);
    const int cx = s.Pick(0, w), cy = s.Pick(0, h), spread = s.Pick(2, 40);
    const int balls = s.Pick(20, 140);
    for (int i = 0; i < balls; ++i)
      pair.NeuerKreis(cx + s.Pick(-spread, spread), cy + s.Pick(-spread, spread),
                      s.Chance(90) ? s.Pick(1, 30) : s.Radius(), s.Pick(-3, 3), s.Pick(-3, 3),
                      s.Colour());
    s.Run(pair, 160, [](int) {});
    if (HasFatalFailure()) return;
  }
}

// Balls touching or crossing walls, in corners, moving in every direction.
TEST_P(Differential, WallsAndCorners) {
  for (unsigned seed = 100; seed < 100 + 24 / kScale; seed += Stride()) {
    Scene s(seed);
    const int w = s.Pick(60, 200), h = s.Pick(50, 150);
    Pair pair(w, h, GetParam(), taken_);
    for (int i = 0; i < 60; ++i) {
      const std::int32_t r = s.Chance(90) ? s.Pick(0, 25) : s.Radius();
      const std::int32_t wallX[] = {r, r - 1, r + 1, w - r, w - r - 1, w - r + 1, s.Pick(0, w)};
      const std::int32_t wallY[] = {r, r - 1, r + 1, h - r, h - r - 1, h - r + 1, s.Pick(0, h)};
      pair.NeuerKreis(wallX[s.Pick(0, 6)], wallY[s.Pick(0, 6)], r, s.Pick(-4, 4), s.Pick(-4, 4),
                      s.Colour());
    }
    s.Run(pair, 160, [](int) {});
    if (HasFatalFailure()) return;
  }
}

// Balls far off the table, at the ends of 32 bits, with huge radii and velocities that wrap
// them around every tick, among ordinary ones.
TEST_P(Differential, FarOffHugeAndFast) {
  for (unsigned seed = 200; seed < 200 + 24 / kScale; seed += Stride()) {
    Scene s(seed);
    const int w = s.Pick(40, 160), h = s.Pick(30, 120);
    Pair pair(w, h, GetParam(), taken_);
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
          if (seed % 3 != 0) {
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
      pair.NeuerKreis(x, y, r, vx, vy, s.Colour());
    }
    s.Run(pair, 120, [](int) {});
    if (HasFatalFailure()) return;
  }
  // Too fast for the fast road in most scenes; radii the grid does not list for; balls
  // crossing the edge of its area beside others.
  EXPECT_GT(taken_.Ticks(Road::kPlain), 0);
  EXPECT_GT(taken_.passes.wholeListPasses, 0u);
  EXPECT_GT(taken_.passes.farContacts, 0u);
}

// A crowd on the table with a few balls outside the grid's area: some just beyond its edge,
// touching the crowd's or crossing back, some far off in a crowd of their own.
TEST_P(Differential, BallsOffTheGridAmongACrowd) {
  for (unsigned seed = 300; seed < 300 + 12 / kScale; seed += Stride()) {
    Scene s(seed);
    const int w = s.Pick(100, 300), h = s.Pick(80, 200);
    Pair pair(w, h, GetParam(), taken_);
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
      pair.NeuerKreis(x, y, r, vx, vy, s.Colour());
    }
    s.Run(pair, 60, [](int) {});
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(taken_.passes.farContacts, 0u);
}

// Other code writes the balls' fields between ticks, and adds balls; the tick picks up
// every change.
TEST_P(Differential, FieldsWrittenAndBallsAddedBetweenTicks) {
  for (unsigned seed = 300; seed < 300 + 24 / kScale; seed += Stride()) {
    Scene s(seed);
    const int w = s.Pick(60, 200), h = s.Pick(50, 150);
    Pair pair(w, h, GetParam(), taken_);
    const auto add = [&] {
      pair.NeuerKreis(s.Pick(0, w), s.Pick(0, h), s.Pick(1, 20), s.Pick(-3, 3), s.Pick(-3, 3),
                      s.Colour());
    };
    for (int i = 0; i < 40; ++i)
      add();
    bool renumbered = false;
    s.Run(pair, 200, [&](int) {
      if (s.Chance(20)) add();
      if (renumbered && s.Chance(50)) {
        for (std::size_t i = 0; i < pair.Balls(); ++i)
          pair.Real(i).nr = pair.Plain(i).nr = static_cast<std::int32_t>(i);
        renumbered = false;
      }
      for (int writes = s.Pick(0, 3); writes > 0; --writes) {
        const std::size_t i =
            static_cast<std::size_t>(s.Pick(0, static_cast<int>(pair.Balls()) - 1));
        Tkreis& k = pair.Real(i);
        ReferenceBall& plain = pair.Plain(i);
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
            k.nr = plain.nr = s.Pick(0, static_cast<int>(pair.Balls()));
            renumbered = true;
            break;
        }
      }
    });
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(taken_.Ticks(Road::kPlain), 0);  // a renumbered list, or a ball too fast
}

// Balls as the button makes them, on the main window's table.
TEST_P(Differential, ButtonBallsOnTheFullTable) {
  for (unsigned seed = 400; seed < 400 + 4 / kScale + 1; seed += Stride()) {
    Scene s(seed);
    Pair pair(700, 500, GetParam(), taken_);
    for (int i = 0; i < 300; ++i) {
      const ButtonBall b = DrawButtonBall([&](std::int32_t n) { return s.Pick(0, n - 1); });
      pair.NeuerKreis(b.x, b.y, b.radius, b.vx, b.vy, b.farbe);
    }
    s.Run(pair, 40, [](int) {});
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(RoadsAndLanes, Differential, testing::ValuesIn(AllVariants()),
                         [](const testing::TestParamInfo<Variant>& info) {
                           return Name(info.param);
                         });

}  // namespace
