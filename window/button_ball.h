#pragma once

#include <cstdint>
#include <functional>

#include "canvas.h"

// A ball as the button makes it.
struct ButtonBall {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t radius = 0;
  std::int32_t vx = 0;
  std::int32_t vy = 0;
  TColor farbe = clBlack;
};

// The button's six draws, in their order: vx and vy in -3 ... 1, the colour (red, blue,
// green, black), x in 30 ... 529, y in 30 ... 329, the radius in 20 ... 39. random(n) is a
// uniform integer in 0 ... n - 1.
ButtonBall DrawButtonBall(const std::function<std::int32_t(std::int32_t n)>& random);
