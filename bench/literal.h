#pragma once

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <deque>
#include <vector>

#include "desktop/canvas.h"

// The table's rules ported to Qt as plainly as a first port would have them: every ball
// tested against every ball with Abstand's square root of a 32-bit sum of squares, and one
// QPainter ellipse per Zeichnen, pen and brush in the ball's colour, no antialiasing. The
// yardstick that the fast tick is measured against.
struct LiteralKreis {
  std::int32_t nr = 0;
  std::int32_t radius = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t vx = 0;
  std::int32_t vy = 0;
  QPainter* canvas = nullptr;  // not owned
  TColor farbe = clBlack;

  void Zeichnen();
};

class LiteralTisch {
 public:
  LiteralTisch(int width, int height);
  LiteralTisch(const LiteralTisch&) = delete;
  LiteralTisch& operator=(const LiteralTisch&) = delete;

  void NeuerKreis(std::int32_t x, std::int32_t y, std::int32_t radius, std::int32_t vx,
                  std::int32_t vy, TColor farbe);
  // One tick; without drawing when `draw` is false.
  void Schritt(bool draw = true);

  std::int32_t Wandtest(const LiteralKreis& k) const;
  static void Abprallen(LiteralKreis& k, std::int32_t code);
  static double Abstand(const LiteralKreis& a, const LiteralKreis& b);
  void Stoss(LiteralKreis& k);

  QImage bild;
  std::vector<LiteralKreis*> kreise;

 private:
  QPainter painter_;  // open on bild for the table's life, as a canvas is
  std::deque<LiteralKreis> balls_;
};
