// A tick allocates nothing: every buffer it needs grows when a ball is added.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>

#include "bare_window.h"
#include "counting_new.h"
#include "image.h"
#include "klassen.h"
#include "variants.h"
#include "workers.h"

namespace {

struct Case {
  const char* name;
  int balls;
  int spread;  // pixels around the table's upper left part that centres fall in
  int radiusLo, radiusHi;
  int speed;
  bool readBetweenTicks;  // draw the queue out after each tick, as a paint does
  bool oddBalls;          // one ball far off, beyond the grid, and one too large for it
};

// Allocations over `ticks` ticks of a table filled as described.
long AllocationsOverTicks(const Case& c, int ticks, Variant variant) {
  Workers pool(3);  // long queues are drawn in bands on its threads, allocating nothing either
  BareWindow window(&pool);
  tTisch tisch(16, 16, 700, 500, &window);
  Take(variant, tisch);
  std::mt19937 random(11);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<>(lo, hi)(random); };
  for (int i = 0; i < c.balls; ++i)
    tisch.NeuerKreis(30 + pick(0, c.spread), 30 + pick(0, c.spread * 3 / 5),
                     pick(c.radiusLo, c.radiusHi), pick(-c.speed, c.speed), pick(-c.speed, c.speed),
                     clRed);
  // The plain road allocates nothing either.
  if (c.oddBalls) {
    tisch.NeuerKreis(-50000, 20, 10, 1, 0, clBlue);
    tisch.NeuerKreis(350, 250, 900, 0, 0, clBlue);
  }
  const TCanvas& canvas = *tisch.bild->Canvas();
  const long before = Allocations();
  for (int tick = 0; tick < ticks; ++tick) {
    tisch.Schritt();
    if (c.readBetweenTicks) canvas.Bits();
  }
  canvas.Pixels(0, 0);
  return Allocations() - before;
}

TEST(Allocation, CountingOperatorNewSeesAllocations) {
  const long before = Allocations();
  // Kept where the compiler cannot drop the pair of new and delete.
  static std::int32_t* volatile kept = nullptr;
  kept = new std::int32_t(5);
  delete kept;
  EXPECT_EQ(Allocations() - before, 1);
}

TEST(Allocation, TickAllocatesNothing) {
  const Case cases[] = {
      {"one ball", 1, 500, 20, 39, 3, true, false},
      {"as the button makes them", 3000, 500, 20, 39, 3, true, false},
      {"piled into few cells, moving fast", 2000, 40, 1, 10, 9, false, false},
      {"large and slow, never read", 300, 500, 100, 300, 1, false, false},
      {"one far off and one too large among them", 1000, 500, 20, 39, 3, true, true},
  };
  for (const Variant variant : {Variant{}, Variant{Lanes::kBest, true}})
    for (const Case& c : cases)
      EXPECT_EQ(AllocationsOverTicks(c, 40, variant), 0) << c.name << ", " << Name(variant);
}

}  // namespace
