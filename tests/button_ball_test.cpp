// The button's random ball: its draws, their order and their ranges.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "button_ball.h"

namespace {

// A draw source that hands out `values` in turn and notes every n asked for.
struct Script {
  explicit Script(std::vector<std::int32_t> values) : values(std::move(values)) {}

  std::vector<std::int32_t> values;
  std::vector<std::int32_t> asked;
  std::size_t next = 0;

  std::int32_t operator()(std::int32_t n) {
    asked.push_back(n);
    return values.at(next++);
  }
};

TEST(ButtonBall, DrawsVelocityColourPositionAndRadiusInThatOrder) {
  struct Case {
    std::vector<std::int32_t> draws;
    ButtonBall want;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0}, {.x = 30, .y = 30, .radius = 20, .vx = -3, .vy = -3, .farbe = clRed}},
      {{4, 4, 3, 499, 299, 19},
       {.x = 529, .y = 329, .radius = 39, .vx = 1, .vy = 1, .farbe = clBlack}},
      {{1, 3, 1, 7, 11, 5}, {.x = 37, .y = 41, .radius = 25, .vx = -2, .vy = 0, .farbe = clBlue}},
      {{2, 0, 2, 100, 200, 13},
       {.x = 130, .y = 230, .radius = 33, .vx = -1, .vy = -3, .farbe = clGreen}},
  };
  for (const Case& c : cases) {
    Script script(c.draws);
    const ButtonBall b = DrawButtonBall(std::ref(script));
    EXPECT_EQ(script.asked, (std::vector<std::int32_t>{5, 5, 4, 500, 300, 20}));
    EXPECT_EQ(b.vx, c.want.vx);
    EXPECT_EQ(b.vy, c.want.vy);
    EXPECT_EQ(b.farbe, c.want.farbe);
    EXPECT_EQ(b.x, c.want.x);
    EXPECT_EQ(b.y, c.want.y);
    EXPECT_EQ(b.radius, c.want.radius);
  }
}

}  // namespace
