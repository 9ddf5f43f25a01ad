// The table's rules one by one: creation, adding balls, walls, reflection, distance, contacts and a
// tick.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "bare_window.h"
#include "image.h"
#include "klassen.h"
#include "lockstep.h"
#include "timer.h"
#include "variants.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

class TischTest : public testing::Test {
 protected:
  BareWindow window;
  tTisch tisch{16, 16, 700, 500, &window};

  Tkreis& Add(std::int32_t x, std::int32_t y, std::int32_t radius, std::int32_t vx, std::int32_t vy,
              TColor farbe = clBlack) {
    tisch.NeuerKreis(x, y, radius, vx, vy, farbe);
    return *tisch.kreise.back();
  }
  TColor Pixel(int x, int y) { return tisch.bild->Canvas()->Pixels(x, y); }
};

// The surface where the arguments put it, on the window that owns and shows it; the timer at
// rest until the owner enables it, then running as fast as the face's clock runs, each of its
// calls a tick.
TEST_F(TischTest, CreatePutsTheSurfaceWhereItsArgumentsSayAndTicksOnlyOnceEnabled) {
  tTisch table(7, 11, 130, 90, &window);  // no argument can stand for another
  const TImage& bild = *table.bild;
  EXPECT_EQ(bild.Owner(), &window);
  EXPECT_EQ(bild.Parent(), &window);
  EXPECT_EQ(std::vector({bild.Left(), bild.Top(), bild.Width(), bild.Height()}),
            std::vector({7, 11, 130, 90}));
  EXPECT_EQ(table.timer->Period(), 0);
  table.NeuerKreis(50, 40, 10, 2, 0, clBlack);
  EXPECT_EQ(std::vector({table.bild->Canvas()->Width(), table.bild->Canvas()->Height()}),
            std::vector({130, 90}));
  table.timer->SetEnabled(true);
  EXPECT_EQ(table.timer->Period(), TTimer::kMinimumPeriodMs);
  ASSERT_TRUE(table.timer->OnTimer);
  table.timer->OnTimer();
  EXPECT_EQ(table.kreise[0]->x, 52);
}

TEST_F(TischTest, TickWithoutBallsLeavesTheSurfaceEmpty) {
  tisch.Schritt();
  EXPECT_FALSE(tisch.bild->HasPicture());
}

TEST_F(TischTest, FirstBallMakesTheWhiteSurfaceAndIsDrawnAtOnce) {
  Add(100, 80, 20, 0, 0, clRed);
  ASSERT_TRUE(tisch.bild->HasPicture());
  TCanvas* canvas = tisch.bild->Canvas();
  EXPECT_EQ(canvas->Width(), 700);
  EXPECT_EQ(canvas->Height(), 500);
  EXPECT_EQ(Pixel(100, 80), clRed);
  EXPECT_EQ(Pixel(0, 0), clWhite);
  EXPECT_EQ(Pixel(699, 499), clWhite);
}

TEST_F(TischTest, BallsAreNumberedWithTheirIndexAndShareTheSurfaceCanvas) {
  for (int i = 0; i < 5; ++i)
    Add(50 + 10 * i, 60, 5, -1, 1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(tisch.kreise[i]->nr, i);
    EXPECT_EQ(tisch.kreise[i]->canvas, tisch.bild->Canvas());
    EXPECT_EQ(tisch.kreise[i]->vx, -1);
    EXPECT_EQ(tisch.kreise[i]->vy, 1);
  }
  tisch.Schritt();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(tisch.kreise[i]->nr, i);
}

TEST_F(TischTest, WandtestReportsOnlyWallsTheBallMovesTowards) {
  struct Case {
    std::int32_t x, y, radius, vx, vy, code;
  };
  const Case cases[] = {
      {200, 200, 20, -1, 0, tTisch::kNoWall},
      {20, 200, 20, -1, 0, tTisch::kLeftWall},  // x - radius = 0 touches
      {21, 200, 20, -1, 0, tTisch::kNoWall},
      {-30, 200, 20, -2, 0, tTisch::kLeftWall},  // crossed, still moving out
      {20, 200, 20, 0, 0, tTisch::kNoWall},      // touching, standing still
      {-30, 200, 20, 3, 0, tTisch::kNoWall},     // crossed, moving back
      {680, 200, 20, 1, 0, tTisch::kRightWall},  // x + radius = width
      {679, 200, 20, 1, 0, tTisch::kNoWall},
      {680, 200, 20, -1, 0, tTisch::kNoWall},
      {200, 20, 20, 0, -1, tTisch::kTopWall},
      {200, 21, 20, 0, -1, tTisch::kNoWall},
      {200, 480, 20, 0, 1, tTisch::kBottomWall},
      {200, 479, 20, 0, 1, tTisch::kNoWall},
      {20, 20, 20, -1, -1, tTisch::kTopWall},  // corner: the horizontal wall wins
      {680, 480, 20, 1, 1, tTisch::kBottomWall},
      {20, 480, 20, -1, 1, tTisch::kBottomWall},
      {20, 20, 20, -1, 1, tTisch::kLeftWall},  // corner, moving away from the top
      {350, 250, 0, 0, 0, tTisch::kNoWall},
      {0, 250, 0, -1, 0, tTisch::kLeftWall},
      {350, 250, -400, -1, -1, tTisch::kNoWall},  // negative radius: never at a wall
      {0, 0, kMax, 1, 1, tTisch::kBottomWall},    // sums beyond 32 bits
      {kMin, kMin, kMax, -1, -1, tTisch::kTopWall},
      {kMax, 0, kMin, 1, 0, tTisch::kNoWall},
  };
  for (const Case& c : cases) {
    Tkreis& k = Add(c.x, c.y, c.radius, c.vx, c.vy);
    EXPECT_EQ(tisch.Wandtest(k), c.code) << c.x << "," << c.y << " r " << c.radius;
  }
}

TEST_F(TischTest, AbprallenReversesOneComponentPerCode) {
  struct Case {
    std::int32_t code, vx, vy;
  };
  const Case cases[] = {{tTisch::kNoWall, -2, 3},
                        {tTisch::kLeftWall, 2, 3},
                        {tTisch::kRightWall, 2, 3},
                        {tTisch::kTopWall, -2, -3},
                        {tTisch::kBottomWall, -2, -3},
                        {0, -2, 3},
                        {5, -2, 3},
                        {kMin, -2, 3}};
  for (const Case& c : cases) {
    Tkreis& k = Add(100, 100, 10, -2, 3);
    tTisch::Abprallen(k, c.code);
    EXPECT_EQ(k.vx, c.vx) << c.code;
    EXPECT_EQ(k.vy, c.vy) << c.code;
    EXPECT_EQ(k.x, 100);
  }
}

TEST_F(TischTest, TickReflectsAfterTheMoveAndTheReflectionShowsNextTick) {
  Tkreis& left = Add(22, 200, 20, -2, 0);    // reaches x = radius
  Tkreis& corner = Add(21, 21, 20, -1, -1);  // reaches both walls at once
  Tkreis& away = Add(-50, 300, 20, 3, 0);    // beyond the wall, coming back
  tisch.Schritt();
  EXPECT_EQ(left.x, 20);
  EXPECT_EQ(left.vx, 2);
  EXPECT_EQ(corner.vx, -1);  // only vy in this tick
  EXPECT_EQ(corner.vy, 1);
  EXPECT_EQ(away.vx, 3);
  tisch.Schritt();
  EXPECT_EQ(left.x, 22);
  EXPECT_EQ(corner.x, 19);  // still at the vertical wall, still moving towards it
  EXPECT_EQ(corner.y, 21);
  EXPECT_EQ(corner.vx, 1);
  EXPECT_EQ(away.x, -44);
}

// Each case as Stoss alone finds it, and as a tick finds it, where the tested ball has just
// moved onto the distance and the other, later in the list, still stands where it stood.
TEST_F(TischTest, ContactIsWithinTwiceTheRadiusOfTheBallBeingTested) {
  struct Case {
    std::int32_t r1, r2, distance;
    bool firstFinds, secondFinds;
  };
  const Case cases[] = {
      {20, 20, 40, true, true}, {20, 20, 41, false, false}, {20, 39, 50, false, true},
      {0, 5, 0, true, true},    {0, 5, 1, false, true},     {-5, 5, 0, false, true},
  };
  // Earlier cases' balls go far off the table, at rest and out of reach of each other.
  const auto park = [&] {
    for (Tkreis* k : tisch.kreise) {
      k->x = -100000;
      k->y = -100000 - 100 * k->nr;
      k->vx = k->vy = 0;
    }
  };
  for (const Case& c : cases) {
    for (bool second : {false, true}) {
      const bool finds = second ? c.secondFinds : c.firstFinds;
      const std::int32_t finder = second ? c.r2 : c.r1, other = second ? c.r1 : c.r2;
      SCOPED_TRACE(testing::Message() << c.r1 << "/" << c.r2 << " at " << c.distance
                                      << (second ? " from the second" : ""));
      {
        park();
        Tkreis& k = Add(200, 250, finder, 1, -1);
        Tkreis& o = Add(200 + c.distance, 250, other, -3, 0);
        tisch.Stoss(k);
        EXPECT_EQ(k.vx, finds ? -3 : 1);
        EXPECT_EQ(k.vy, finds ? 0 : -1);
        EXPECT_EQ(o.vx, finds ? 1 : -3);
        EXPECT_EQ(o.vy, finds ? -1 : 0);
      }
      {
        // The tested ball moves one pixel right onto the distance; the other, at rest,
        // moves in the same tick only if the tested ball handed it its velocity.
        park();
        Tkreis& k = Add(199, 250, finder, 1, 0);
        Tkreis& o = Add(200 + c.distance, 250, other, 0, 0);
        tisch.Schritt();
        EXPECT_EQ(k.x, 200);
        EXPECT_EQ(o.x, 200 + c.distance + (finds ? 1 : 0));
      }
    }
  }
}

TEST_F(TischTest, ThreeBallsInContactExchangeInListOrder) {
  const auto expect = [](const Tkreis& k, std::int32_t vx, std::int32_t vy) {
    EXPECT_EQ(k.vx, vx) << "ball " << k.nr;
    EXPECT_EQ(k.vy, vy) << "ball " << k.nr;
  };
  {
    Tkreis& a = Add(200, 200, 20, 1, 0);
    Tkreis& b = Add(210, 200, 20, 0, 1);
    Tkreis& c = Add(200, 215, 20, -1, -1);
    tisch.Stoss(a);
    expect(a, -1, -1);  // from the last of them
    expect(b, 1, 0);    // a's own
    expect(c, 0, 1);    // what a had taken from b
    for (Tkreis* k : {&a, &b, &c})
      k->y += 100000;  // far off the table
  }
  {
    // In a tick: a moves onto its place, then hands its velocity along b and c, which
    // then move with what they received and pass it on among the three again.
    Tkreis& a = Add(199, 200, 20, 1, 0);
    Tkreis& b = Add(210, 200, 20, 0, 1);
    Tkreis& c = Add(200, 215, 20, -1, -1);
    tisch.Schritt();
    // a's pass: a (-1, -1), b (1, 0), c (0, 1). b moves to (211, 200) and takes from a
    // (-1, -1), giving a (1, 0), then from c (0, 1), giving c (-1, -1). c moves to
    // (199, 214) and takes from a (1, 0), giving a (-1, -1), then from b (0, 1), giving
    // b (1, 0).
    EXPECT_EQ(a.x, 200);
    EXPECT_EQ(b.x, 211);
    EXPECT_EQ(c.x, 199);
    EXPECT_EQ(c.y, 214);
    expect(a, -1, -1);
    expect(b, 1, 0);
    expect(c, 0, 1);
  }
}

TEST_F(TischTest, ExchangeIsUndoneByTheLaterBallInTheSameTick) {
  Tkreis& a = Add(100, 100, 20, 1, 0);
  Tkreis& b = Add(130, 100, 20, -1, 0);
  tisch.Schritt();
  // a gave b (1, 0); b moved with it, found a again and gave it back.
  EXPECT_EQ(a.x, 101);
  EXPECT_EQ(b.x, 131);
  EXPECT_EQ(a.vx, 1);
  EXPECT_EQ(b.vx, -1);
}

TEST_F(TischTest, RestingBallMovesOnlyAfterAContactGivesItAVelocity) {
  Tkreis& rest = Add(300, 300, 10, 0, 0, clRed);
  Tkreis& comer = Add(340, 300, 10, -2, 0, clBlue);
  for (int tick = 0; tick < 9; ++tick)
    tisch.Schritt();
  EXPECT_EQ(rest.x, 300);
  EXPECT_EQ(Pixel(300, 300), clRed);
  tisch.Schritt();  // comer reaches 20 = 2 * 10 and hands over its velocity
  EXPECT_EQ(comer.x, 320);
  EXPECT_EQ(comer.vx, 0);
  EXPECT_EQ(rest.vx, -2);
  tisch.Schritt();
  EXPECT_EQ(rest.x, 298);
}

TEST_F(TischTest, ErasingOneBallWhitensTheOtherUntilItIsDrawnAgain) {
  // b is drawn before a in every tick, so a's erasing takes a bite out of b that stays
  // until b is drawn again in the next tick.
  Tkreis& b = Add(100, 100, 20, 10, 0, clRed);
  Tkreis& a = Add(130, 100, 20, 10, 0, clBlue);
  tisch.Schritt();
  EXPECT_EQ(b.x, 110);
  EXPECT_EQ(a.x, 140);
  EXPECT_EQ(Pixel(115, 100), clWhite);  // b's, but under a's old place
  EXPECT_EQ(Pixel(105, 100), clRed);
  tisch.Schritt();
  EXPECT_EQ(Pixel(115, 100), clRed);
}

TEST_F(TischTest, ErasedBallLeavesNoTrace) {
  Add(30, 40, 25, 3, 2, clGreen);
  for (int tick = 0; tick < 400; ++tick)
    tisch.Schritt();
  const Tkreis& k = *tisch.kreise[0];
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 700; ++x) {
      const bool inside = InEllipse(k.x - 25, k.y - 25, k.x + 25, k.y + 25, x, y);
      ASSERT_EQ(Pixel(x, y), inside ? clGreen : clWhite) << x << "," << y;
    }
}

TEST_F(TischTest, AbstandIsExactForAnyTwoPositions) {
  struct Case {
    std::int32_t x1, y1, x2, y2;
    double distance;
  };
  const Case cases[] = {
      {0, 0, 3, 4, 5.0},
      {0, 0, 46341, 0, 46341.0},  // the square no longer fits 32 bits
      {-30000, 0, 30000, 40000, std::sqrt(3600000000.0 + 1600000000.0)},
      {kMin, 0, kMax, 0, 4294967295.0},
      {kMin, kMin, kMax, kMax, std::sqrt(2.0) * 4294967295.0},
  };
  for (const Case& c : cases) {
    const Tkreis& a = Add(c.x1, c.y1, 1, 0, 0);
    const Tkreis& b = Add(c.x2, c.y2, 1, 0, 0);
    EXPECT_DOUBLE_EQ(tTisch::Abstand(a, b), c.distance) << c.x1 << "," << c.y1;
    EXPECT_DOUBLE_EQ(tTisch::Abstand(b, a), c.distance);
  }
}

TEST_F(TischTest, FarApartBallsNeverTouch) {
  // 65536 pixels apart the square is 2^32, which a 32-bit sum wraps to 0: a false contact.
  Tkreis& a = Add(0, 0, 20, 1, 2);
  Tkreis& b = Add(65536, 0, 20, 3, 4);
  Tkreis& c = Add(0, 46341, 20, 5, 6);  // the square is negative in 32 bits
  for (Tkreis* k : {&a, &b, &c})
    tisch.Stoss(*k);
  EXPECT_EQ(a.vx, 1);
  EXPECT_EQ(b.vx, 3);
  EXPECT_EQ(c.vx, 5);
}

TEST_F(TischTest, MovesAndReflectionsWrapAtTheEndsOf32Bits) {
  Tkreis& right = Add(kMax, 100, 10, 1, 0);
  Tkreis& down = Add(-5000, kMax - 1, 10, 0, 3);
  Tkreis& fastest = Add(-100, 100, 10, kMin, 0);  // at the left wall, moving left
  tisch.Schritt();
  EXPECT_EQ(right.x, kMin);
  EXPECT_EQ(down.y, kMin + 1);
  EXPECT_EQ(fastest.x, kMax - 99);
  tTisch::Abprallen(fastest, tTisch::kLeftWall);
  EXPECT_EQ(fastest.vx, kMin);
}

// A loop over the balls that calls the fast road's hooks out of the rules' order, or changes
// a ball's fields where the tick does not expect it, stops the program in every build
// before a wrong velocity or place can show.
using TischDeathTest = TischTest;

#if GTEST_HAS_DEATH_TEST
void MoveBy(Tkreis& k) {
  k.x += k.vx;
  k.y += k.vy;
}

TEST_F(TischDeathTest, HooksOutOfOrderStopTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using Step = void (*)(tTisch&, std::size_t, Tkreis&);
  const struct {
    const char* name;
    Step step;
    const char* message;
  } cases[] = {
      {"the walls after the pass",
       [](tTisch& t, std::size_t i, Tkreis& k) {
         t.Machinery().Fetch(i, k);
         MoveBy(k);
         t.Machinery().Moved(i, k);
         t.Machinery().Pass(i, k, t.kreise);
         tTisch::Abprallen(k, t.Wandtest(k));
       },
       "velocity changed after its pass"},
      {"the move before Fetch",
       [](tTisch& t, std::size_t i, Tkreis& k) {
         MoveBy(k);
         t.Machinery().Fetch(i, k);
         t.Machinery().Moved(i, k);
         t.Machinery().Pass(i, k, t.kreise);
       },
       "moved before its step began"},
      {"Moved before the move",
       [](tTisch& t, std::size_t i, Tkreis& k) {
         t.Machinery().Fetch(i, k);
         t.Machinery().Moved(i, k);
         MoveBy(k);
         t.Machinery().Pass(i, k, t.kreise);
       },
       "moved after Moved"},
      {"no Moved",
       [](tTisch& t, std::size_t i, Tkreis& k) {
         t.Machinery().Fetch(i, k);
         MoveBy(k);
         t.Machinery().Pass(i, k, t.kreise);
       },
       "Pass out of order"},
      {"a resting ball skipped",
       [](tTisch& t, std::size_t i, Tkreis& k) {
         t.Machinery().Fetch(i, k);
         if (k.vx == 0 && k.vy == 0) return;
         MoveBy(k);
         t.Machinery().Moved(i, k);
         t.Machinery().Pass(i, k, t.kreise);
       },
       "Fetch out of order"},
      {"Stoss instead of the pass",
       [](tTisch& t, std::size_t i, Tkreis& k) {
         t.Machinery().Fetch(i, k);
         MoveBy(k);
         t.Machinery().Moved(i, k);
         t.Stoss(k);
       },
       "Fetch out of order"},
      {"the last ball's pass left out",
       [](tTisch& t, std::size_t i, Tkreis& k) {
         t.Machinery().Fetch(i, k);
         MoveBy(k);
         t.Machinery().Moved(i, k);
         if (i + 1 < t.kreise.size()) t.Machinery().Pass(i, k, t.kreise);
       },
       "ended before every ball's pass"},
  };
  Add(19, 100, 20, -1, 0);  // reaches the left wall
  Add(300, 300, 10, 0, 0);  // at rest
  Add(400, 300, 10, 1, 1);
  for (const auto& c : cases) {
    const auto tick = [&] {
      tisch.Machinery().Run(tisch.kreise, [&] {
        for (std::size_t i = 0; i < tisch.kreise.size(); ++i)
          c.step(tisch, i, *tisch.kreise[i]);
      });
    };
    EXPECT_DEATH(tick(), c.message) << c.name;
  }
}
#else
// Where no test can watch a program stop (WebAssembly starts no child process), it shows as
// skipped, not passed.
TEST_F(TischDeathTest, HooksOutOfOrderStopTheProgram) {
  GTEST_SKIP() << "no death tests on this platform";
}
#endif

// The table and the plain rules side by side, on the road the program takes for a table this
// small: every pass tests every ball's place.
constexpr Variant kAsTheProgramRuns{Lanes::kBest, true};

// Radii at the ends of 32 bits, and the fastest velocities: every ball still moves, wraps,
// reflects and exchanges as the plain rules say.
TEST(TischAgainstPlainRules, AgreeForExtremeRadiiAndVelocities) {
  Lockstep pair(700, 500, kAsTheProgramRuns);
  for (std::int32_t r : {0, -1, kMin, kMax})
    pair.NeuerKreis(350, 250, r, kMin, kMax, clBlack);
  for (int tick = 0; tick < 3; ++tick) {
    pair.Schritt();
    EXPECT_EQ(pair.DifferentBalls(), "") << "tick " << tick;
  }
  EXPECT_EQ(pair.DifferentPixels(), "");
}

// Random scenes of all sizes and places, a ball added every ten ticks.
TEST(TischAgainstPlainRules, AgreeOnRandomScenes) {
  Lockstep pair(700, 500, kAsTheProgramRuns);
  std::mt19937 random(7);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<>(lo, hi)(random); };
  const TColor colours[] = {clRed, clBlue, clGreen, clBlack};
  for (int tick = 0; tick < 300; ++tick) {
    if (tick % 10 == 0) {
      const std::int32_t x = pick(-60, 760), y = pick(-60, 560), r = pick(-2, 45);
      const std::int32_t vx = pick(-4, 4), vy = pick(-4, 4);
      pair.NeuerKreis(x, y, r, vx, vy, colours[pick(0, 3)]);
    }
    pair.Schritt();
    ASSERT_EQ(pair.DifferentBalls(), "") << "tick " << tick;
  }
  EXPECT_EQ(pair.DifferentPixels(), "");
}

}  // namespace
