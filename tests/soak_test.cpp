// A long run of the real table with its bitmap: a hundred balls made as the button makes
// them, a million ticks, or fewer for the quick test run, as BALLS_SOAK_TICKS says. Nothing may
// change a velocity but exchanges and reflections, no ball may be lost or renumbered, and a
// tick must still allocate nothing at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bare_window.h"
#include "button_ball.h"
#include "counting_new.h"
#include "image.h"
#include "klassen.h"

namespace {

constexpr int kBalls = 100;
constexpr long kTicksBetweenChecks = 1000;
constexpr unsigned kSeed = 20240501;

// The ticks BALLS_SOAK_TICKS asks for; 0 where it is unset or no positive number. There is no
// default: where the variable fails to reach the program (under node, say), the quick run would
// run a million ticks, or a long run a few, and pass either way.
long Ticks() {
  const char* set = std::getenv("BALLS_SOAK_TICKS");
  if (set == nullptr) return 0;
  char* end = nullptr;
  const long ticks = std::strtol(set, &end, 10);
  return end != set && *end == '\0' && ticks > 0 ? ticks : 0;
}

using Speeds = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The sorted (|vx|, |vy|) of every ball: an exchange swaps whole velocities and a reflection
// negates one component, so neither changes it.
Speeds SpeedsOf(const tTisch& tisch) {
  Speeds speeds;
  for (const Tkreis* k : tisch.kreise)
    speeds.emplace_back(std::abs(k->vx), std::abs(k->vy));
  std::sort(speeds.begin(), speeds.end());
  return speeds;
}

bool InDisc(const Tkreis& k, int px, int py) {
  return InEllipse(std::int64_t{k.x} - k.radius, std::int64_t{k.y} - k.radius,
                   std::int64_t{k.x} + k.radius, std::int64_t{k.y} + k.radius, px, py);
}

TEST(Soak, MillionTicksKeepEveryBallItsNumberAndEverySpeedPair) {
  const long ticks = Ticks();
  ASSERT_GT(ticks, 0) << "BALLS_SOAK_TICKS says how many ticks to run (1000000 for the long run)";
  BareWindow window;
  tTisch tisch(16, 16, 700, 500, &window);
  std::mt19937 random(kSeed);
  const auto R = [&](std::int32_t n) { return std::uniform_int_distribution<>(0, n - 1)(random); };
  for (int i = 0; i < kBalls; ++i) {
    const ButtonBall b = DrawButtonBall(R);
    tisch.NeuerKreis(b.x, b.y, b.radius, b.vx, b.vy, b.farbe);
  }
  std::vector<Tkreis> start;
  for (const Tkreis* k : tisch.kreise)
    start.push_back(*k);
  const Speeds speeds = SpeedsOf(tisch);

  for (long tick = 1; tick <= ticks; ++tick) {
    tisch.Schritt();
    if (tick % kTicksBetweenChecks == 0 || tick == ticks) {
      ASSERT_EQ(SpeedsOf(tisch), speeds) << "after tick " << tick;
    }
  }

  ASSERT_EQ(tisch.kreise.size(), static_cast<std::size_t>(kBalls));
  TCanvas* canvas = tisch.bild->Canvas();
  for (int i = 0; i < kBalls; ++i) {
    const Tkreis& k = *tisch.kreise[i];
    EXPECT_EQ(k.nr, i);
    EXPECT_EQ(k.radius, start[i].radius);
    EXPECT_EQ(k.farbe, start[i].farbe);
    EXPECT_EQ(k.canvas, canvas);
  }

  // Every ball is erased where it was last drawn before it moves, so anything not white is
  // part of a ball of that colour where it stands now.
  for (int py = 0; py < canvas->Height(); ++py)
    for (int px = 0; px < canvas->Width(); ++px) {
      const TColor c = canvas->Pixels(px, py);
      if (c == clWhite) continue;
      const bool owned = std::any_of(tisch.kreise.begin(), tisch.kreise.end(), [&](Tkreis* k) {
        return k->farbe == c && InDisc(*k, px, py);
      });
      ASSERT_TRUE(owned) << "a trace at " << px << "," << py;
    }

  const long before = Allocations();
  tisch.Schritt();
  EXPECT_EQ(Allocations() - before, 0);
  std::printf("soaked %ld ticks with %d balls\n", ticks, kBalls);
}

}  // namespace
