// The benchmarks' scenes: balls as the button makes them, settled by some ticks, and the real
// table filled with them.
#pragma once

#include <vector>

#include "bare_window.h"
#include "button_ball.h"
#include "klassen.h"
#include "workers.h"

namespace bench {

inline constexpr int kWidth = 700;  // the main window's table, pixels
inline constexpr int kHeight = 500;
inline constexpr int kWarmUpTicks = 300;

using Ball = ButtonBall;

// m balls as the button makes them, from one seeded generator.
std::vector<Ball> ButtonBalls(int m);

// The real table, filled with `balls`, drawing on `pool`'s threads besides its own, if given.
struct Fast {
  explicit Fast(const std::vector<Ball>& balls, Workers* pool = nullptr,
                const Tick::Options& options = {});
  std::vector<Ball> Balls() const;

  BareWindow window;
  tTisch tisch{16, 16, kWidth, kHeight, &window};
};

// The scene of m button balls after kWarmUpTicks ticks, made once.
const std::vector<Ball>& Scene(int m);

}  // namespace bench
