// The table's rules written plainly, for the tests to compare the real table against.
#include "reference.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "integer.h"
#include "klassen.h"

namespace {
std::int32_t Wrap(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}
}  // namespace

ReferenceTable::ReferenceTable(int width, int height)
    : width_(width),
      height_(height),
      draw_([this](const ReferenceBall& ball, TColor colour) { Disc(ball, colour); }),
      pixels_(static_cast<std::size_t>(width) * height, ToPixel(clWhite)) {}

ReferenceTable::ReferenceTable(int width, int height, Drawing draw)
    : width_(width),
      height_(height),
      draw_(std::move(draw)),
      pixels_(static_cast<std::size_t>(width) * height, ToPixel(clWhite)) {}

void ReferenceTable::NeuerKreis(std::int32_t x, std::int32_t y, std::int32_t radius,
                                std::int32_t vx, std::int32_t vy, TColor farbe) {
  hasBitmap_ = true;
  balls.push_back({static_cast<std::int32_t>(balls.size()), radius, x, y, vx, vy, farbe});
  if (draw_) draw_(balls.back(), farbe);
}

void ReferenceTable::Schritt() {
  const std::size_t m = balls.size();
  for (std::size_t i = 0; i < m; ++i) {
    ReferenceBall& k = balls[i];
    if (draw_) draw_(k, clWhite);
    k.x = Wrap(std::int64_t{k.x} + k.vx);
    k.y = Wrap(std::int64_t{k.y} + k.vy);
    if (draw_) draw_(k, k.farbe);
    std::int32_t code = tTisch::kNoWall;
    if (k.vx < 0 && std::int64_t{k.x} - k.radius <= 0) code = tTisch::kLeftWall;
    if (k.vx > 0 && std::int64_t{k.x} + k.radius >= width_) code = tTisch::kRightWall;
    if (k.vy < 0 && std::int64_t{k.y} - k.radius <= 0) code = tTisch::kTopWall;
    if (k.vy > 0 && std::int64_t{k.y} + k.radius >= height_) code = tTisch::kBottomWall;
    if (code == tTisch::kLeftWall || code == tTisch::kRightWall) k.vx = Wrap(-std::int64_t{k.vx});
    if (code == tTisch::kTopWall || code == tTisch::kBottomWall) k.vy = Wrap(-std::int64_t{k.vy});
    for (std::size_t j = 0; j < m; ++j) {
      ReferenceBall& o = balls[j];
      const Int128 dx = std::int64_t{k.x} - o.x, dy = std::int64_t{k.y} - o.y;
      const double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
      if (distance <= 2.0 * k.radius && o.nr != k.nr) {
        std::swap(o.vx, k.vx);
        std::swap(o.vy, k.vy);
        ++exchanges;
      }
    }
  }
}

void ReferenceTable::Disc(const ReferenceBall& ball, TColor colour) {
  const std::int64_t l = std::int64_t{ball.x} - ball.radius, r = std::int64_t{ball.x} + ball.radius;
  const std::int64_t t = std::int64_t{ball.y} - ball.radius, b = std::int64_t{ball.y} + ball.radius;
  const std::int64_t x0 = std::max<std::int64_t>(l, 0), x1 = std::min<std::int64_t>(r, width_);
  const std::int64_t y0 = std::max<std::int64_t>(t, 0), y1 = std::min<std::int64_t>(b, height_);
  if (x0 >= x1) return;
  // A disc is convex, so each row of it is one run of pixels that, if it reaches the bitmap at
  // all, holds the bitmap column nearest the centre; bisecting with the same pixel test finds
  // the run's ends without testing every pixel of a disc far larger than the bitmap.
  const auto inside = [&](std::int64_t px, std::int64_t py) {
    return InEllipse(l, t, r, b, px, py);
  };
  const std::int64_t middle = std::clamp<std::int64_t>(ball.x, x0, x1 - 1);
  for (std::int64_t py = y0; py < y1; ++py) {
    if (!inside(middle, py)) continue;
    std::int64_t first = x0, last = middle;
    while (first < last) {
      const std::int64_t mid = first + (last - first) / 2;
      if (inside(mid, py))
        last = mid;
      else
        first = mid + 1;
    }
    std::int64_t end = middle, limit = x1 - 1;
    while (end < limit) {
      const std::int64_t mid = end + (limit - end + 1) / 2;
      if (inside(mid, py))
        end = mid;
      else
        limit = mid - 1;
    }
    std::fill(pixels_.begin() + py * width_ + first, pixels_.begin() + py * width_ + end + 1,
              ToPixel(colour));
  }
}
