#include "literal.h"

#include <cmath>
#include <utility>

namespace {

// Two's-complement arithmetic, as the 32-bit original computes.
std::int32_t Wrap(std::uint32_t v) {
  return static_cast<std::int32_t>(v);
}
std::uint32_t U(std::int32_t v) {
  return static_cast<std::uint32_t>(v);
}

QColor ToQColor(TColor c) {
  return QColor(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
}

}  // namespace

void LiteralKreis::Zeichnen() {
  canvas->setPen(ToQColor(farbe));
  canvas->setBrush(ToQColor(farbe));
  canvas->drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius);
}

LiteralTisch::LiteralTisch(int width, int height)
    : bild(width, height, QImage::Format_RGB32), painter_() {
  bild.fill(Qt::white);
  painter_.begin(&bild);
  painter_.setRenderHint(QPainter::Antialiasing, false);
}

void LiteralTisch::NeuerKreis(std::int32_t x, std::int32_t y, std::int32_t radius, std::int32_t vx,
                              std::int32_t vy, TColor farbe) {
  LiteralKreis& k = balls_.emplace_back();
  k.x = x;
  k.y = y;
  k.radius = radius;
  k.farbe = farbe;
  k.canvas = &painter_;
  k.nr = static_cast<std::int32_t>(kreise.size());
  k.vx = vx;
  k.vy = vy;
  kreise.push_back(&k);
  k.Zeichnen();
}

void LiteralTisch::Schritt(bool draw) {
  const std::size_t m = kreise.size();
  for (std::size_t i = 0; i < m; ++i) {
    LiteralKreis& k = *kreise[i];
    const TColor farbe = k.farbe;
    k.farbe = clWhite;
    if (draw) k.Zeichnen();
    k.x = Wrap(U(k.x) + U(k.vx));
    k.y = Wrap(U(k.y) + U(k.vy));
    k.farbe = farbe;
    if (draw) k.Zeichnen();
    Abprallen(k, Wandtest(k));
    Stoss(k);
  }
}

std::int32_t LiteralTisch::Wandtest(const LiteralKreis& k) const {
  std::int32_t code = -1;
  if (k.vx < 0 && std::int64_t{k.x} - k.radius <= 0) code = 1;
  if (k.vx > 0 && std::int64_t{k.x} + k.radius >= bild.width()) code = 2;
  if (k.vy < 0 && std::int64_t{k.y} - k.radius <= 0) code = 3;
  if (k.vy > 0 && std::int64_t{k.y} + k.radius >= bild.height()) code = 4;
  return code;
}

void LiteralTisch::Abprallen(LiteralKreis& k, std::int32_t code) {
  if (code == 1 || code == 2) k.vx = Wrap(0u - U(k.vx));
  if (code == 3 || code == 4) k.vy = Wrap(0u - U(k.vy));
}

double LiteralTisch::Abstand(const LiteralKreis& a, const LiteralKreis& b) {
  const std::uint32_t dx = U(a.x) - U(b.x);
  const std::uint32_t dy = U(a.y) - U(b.y);
  return std::sqrt(static_cast<double>(Wrap(dx * dx + dy * dy)));
}

void LiteralTisch::Stoss(LiteralKreis& k) {
  const std::size_t m = kreise.size();
  for (std::size_t j = 0; j < m; ++j) {
    LiteralKreis& o = *kreise[j];
    if (Abstand(k, o) <= 2.0 * k.radius && o.nr != k.nr) {
      std::swap(o.vx, k.vx);
      std::swap(o.vy, k.vy);
    }
  }
}
