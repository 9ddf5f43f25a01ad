#include "scenes.h"

#include <cstdint>
#include <map>
#include <random>

namespace bench {

std::vector<Ball> ButtonBalls(int m) {
  std::mt19937 random(2024);
  const auto R = [&](std::int32_t n) { return std::uniform_int_distribution<>(0, n - 1)(random); };
  std::vector<Ball> balls;
  for (int i = 0; i < m; ++i)
    balls.push_back(DrawButtonBall(R));
  return balls;
}

Fast::Fast(const std::vector<Ball>& balls, Workers* pool, const Tick::Options& options)
    : window(pool) {
  tisch.Machinery().options = options;
  for (const Ball& b : balls)
    tisch.NeuerKreis(b.x, b.y, b.radius, b.vx, b.vy, b.farbe);
}

std::vector<Ball> Fast::Balls() const {
  std::vector<Ball> balls;
  for (const Tkreis* k : tisch.kreise)
    balls.push_back(
        {.x = k->x, .y = k->y, .radius = k->radius, .vx = k->vx, .vy = k->vy, .farbe = k->farbe});
  return balls;
}

const std::vector<Ball>& Scene(int m) {
  static std::map<int, std::vector<Ball>> scenes;
  auto found = scenes.find(m);
  if (found == scenes.end()) {
    Fast fast(ButtonBalls(m));
    for (int tick = 0; tick < kWarmUpTicks; ++tick)
      fast.tisch.Schritt();
    found = scenes.emplace(m, fast.Balls()).first;
  }
  return found->second;
}

}  // namespace bench
