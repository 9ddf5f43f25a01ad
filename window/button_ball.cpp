// The button's random ball: six draws in their order, and the colour of an index.
#include "button_ball.h"

#include <array>

namespace {

// Colour of a new ball by its drawn index.
constexpr std::array<TColor, 4> kFarben = {clRed, clBlue, clGreen, clBlack};

}  // namespace

ButtonBall DrawButtonBall(const std::function<std::int32_t(std::int32_t n)>& random) {
  ButtonBall ball;
  ball.vx = random(5) - 3;
  ball.vy = random(5) - 3;
  ball.farbe = kFarben[static_cast<std::size_t>(random(4))];
  ball.x = random(500) + 30;
  ball.y = random(300) + 30;
  ball.radius = random(20) + 20;
  return ball;
}
