#pragma once

#include <cstdint>
#include <vector>

#include "desktop/canvas.h"

// The table's rules written as plainly as possible, with a bitmap of its own that
// applies the pixel rule pixel by pixel: what the real table must match exactly.
struct ReferenceBall {
  std::int32_t nr = 0;
  std::int32_t radius = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t vx = 0;
  std::int32_t vy = 0;
  TColor farbe = clBlack;
};

class ReferenceTable {
 public:
  ReferenceTable(int width, int height);

  void NeuerKreis(std::int32_t x, std::int32_t y, std::int32_t radius, std::int32_t vx,
                  std::int32_t vy, TColor farbe);
  void Schritt();

  // The colour at (x, y); white before the first ball.
  TColor Pixel(int x, int y) const;
  bool HasBitmap() const { return hasBitmap_; }
  // Every pixel, row after row, each a TColor.
  const TColor* Bits() const { return pixels_.data(); }

  std::vector<ReferenceBall> balls;

 private:
  void Disc(const ReferenceBall& ball, TColor colour);

  int width_;
  int height_;
  bool hasBitmap_ = false;
  std::vector<TColor> pixels_;
};

// Whether pixel (px, py) belongs to the ellipse inscribed in [l, r) x [t, b).
bool InsideEllipse(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b, std::int64_t px,
                   std::int64_t py);
