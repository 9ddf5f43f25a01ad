// The tick with workers gives the same balls and pixels as the tick on one thread, on crowded
// tables where every road of the threaded tick is taken: chunks proposed by the workers and by
// the tick's own thread, passes with more candidates than a chunk holds, passes of balls too
// large for the grid. With each width of the loops over candidates this processor runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "bare_window.h"
#include "image.h"
#include "klassen.h"
#include "roads.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kTicks = 25;  // the sanitizers make every tick many times slower
#else
constexpr int kTicks = 100;
#endif

constexpr TColor kColours[] = {clRed, clBlue, clGreen, clBlack};

struct Table {
  Table(Road road, Lanes lanes) { Take(road, lanes, tisch); }
  BareWindow window;
  tTisch tisch{0, 0, 700, 500, &window};
};

// 10,000 balls in piles: many of a few hundred balls, one crowded beyond a chunk's room, and a
// few balls too large for the grid.
void Fill(tTisch& tisch) {
  std::mt19937 random(7);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<>(lo, hi)(random); };
  const auto add = [&](int x, int y, int radius) {
    tisch.NeuerKreis(x, y, radius, pick(-3, 3), pick(-3, 3), kColours[pick(0, 3)]);
  };
  for (int i = 0; i < 3; ++i)
    add(pick(0, 700), pick(0, 500), pick(600, 800));
  for (int i = 0; i < 3000; ++i)
    add(350 + pick(-20, 20), 250 + pick(-20, 20), pick(1, 8));
  while (tisch.kreise.size() < 10000) {
    const int cx = pick(20, 680), cy = pick(20, 480);
    for (int i = 0; i < 300 && tisch.kreise.size() < 10000; ++i)
      add(cx + pick(-25, 25), cy + pick(-25, 25), pick(2, 14));
  }
}

testing::AssertionResult Same(const tTisch& a, const tTisch& b) {
  for (std::size_t i = 0; i < a.kreise.size(); ++i) {
    const Tkreis& k = *a.kreise[i];
    const Tkreis& o = *b.kreise[i];
    if (k.x != o.x || k.y != o.y || k.vx != o.vx || k.vy != o.vy)
      return testing::AssertionFailure()
             << "ball " << i << " at " << o.x << "," << o.y << " v " << o.vx << "," << o.vy
             << ", want " << k.x << "," << k.y << " v " << k.vx << "," << k.vy;
  }
  const TCanvas& ca = *a.kreise[0]->canvas;
  const TCanvas& cb = *b.kreise[0]->canvas;
  const std::size_t bytes = sizeof(std::uint32_t) * ca.Width() * ca.Height();
  if (std::memcmp(ca.Bits(), cb.Bits(), bytes) != 0)
    return testing::AssertionFailure() << "the pixels differ";
  return testing::AssertionSuccess();
}

class ThreadedTick : public testing::TestWithParam<Lanes> {};

// The widths other than the best for a quarter of the ticks: they share every line but the few
// operations of a lane type.
TEST_P(ThreadedTick, SameBallsAndPixelsAsOneThreadOnDensePiles) {
  Table one(Road::kOneCore, GetParam()), many(Road::kThreaded, GetParam());
  Fill(one.tisch);
  Fill(many.tisch);
  const Road threaded = Expected(Road::kThreaded);
  Tick::Counts sum;
  const int ticks = Resolve(GetParam()) == Resolve(Lanes::kBest) ? kTicks : kTicks / 4;
  for (int tick = 0; tick < ticks; ++tick) {
    one.tisch.Schritt();
    many.tisch.Schritt();
    ASSERT_TRUE(Same(one.tisch, many.tisch)) << "tick " << tick;
    ASSERT_EQ(one.tisch.Machinery().LastTick().road, Road::kOneCore);
    const Tick::Counts& c = many.tisch.Machinery().LastTick();
    ASSERT_EQ(c.road, threaded) << "tick " << tick;
    sum.listPasses += c.listPasses;
    sum.scanPasses += c.scanPasses;
    sum.allPasses += c.allPasses;
    ASSERT_EQ(c.ownChunks + c.workerChunks,
              threaded == Road::kThreaded ? many.tisch.kreise.size() / Tick::kPassesPerChunk : 0);
  }
  if (threaded != Road::kThreaded) GTEST_SKIP() << "no worker on this machine";
  EXPECT_GT(sum.listPasses, 0u);
  EXPECT_GT(sum.scanPasses, 0u);  // the crowd beyond a chunk's room
  EXPECT_GT(sum.allPasses, 0u);   // the balls too large for the grid
}

// A chunk's first pass may use up its slot's room, so that the second finds none and tests
// every ball: a pile of still balls all within the first ball's reach, of a size that fills
// the slot but for its last few entries.
TEST(ThreadedTickRoom, ASecondPassFindsItsSlotsRoomUsedUp) {
  bool reached = false;
  for (int balls = 100; balls <= 1000 && !reached; ++balls) {
    Table one(Road::kOneCore, Lanes::kBest), many(Road::kThreaded, Lanes::kBest);
    for (tTisch* tisch : {&one.tisch, &many.tisch}) {
      std::mt19937 random(static_cast<unsigned>(balls));
      const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<>(lo, hi)(random);
      };
      // Pairs of large balls, each a chunk, all along the list: the tick's own thread does the
      // chunks it comes to untaken at once, the workers propose the others.
      for (int i = 0; i < balls; ++i) {
        if (i % 32 < 2) {
          tisch->NeuerKreis(350, 250, 44, 0, 0, clRed);
        } else {
          tisch->NeuerKreis(350 + pick(-20, 20), 250 + pick(-20, 20), pick(1, 5), 0, 0, clGreen);
        }
      }
    }
    one.tisch.Schritt();
    many.tisch.Schritt();
    ASSERT_TRUE(Same(one.tisch, many.tisch)) << balls << " balls";
    reached = many.tisch.Machinery().LastTick().roomUsedUp > 0;
  }
  if (Expected(Road::kThreaded) != Road::kThreaded) GTEST_SKIP() << "no worker on this machine";
  EXPECT_TRUE(reached);
}

INSTANTIATE_TEST_SUITE_P(Lanes, ThreadedTick, testing::ValuesIn(RunnableLanes()),
                         [](const testing::TestParamInfo<Lanes>& info) {
                           return Name(info.param);
                         });

}  // namespace
