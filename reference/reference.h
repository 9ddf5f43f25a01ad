#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "canvas.h"

// The table's rules written as plainly as possible: each ball in list order erased, moved,
// drawn, reflected and tested against every ball with the square root of the exact sum of
// squares, one drawing call per disc. By default it draws into a bitmap of its own, pixel by
// pixel with the canvas's pixel rule: what the real table must match exactly.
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
  // Draws the disc of `ball`, the ellipse inscribed in [x - radius, x + radius) both ways,
  // in `colour`.
  using Drawing = std::function<void(const ReferenceBall& ball, TColor colour)>;

  // A table of width x height pixels drawing into its own bitmap.
  ReferenceTable(int width, int height);
  // A table drawing with `draw` instead (nothing, if it is empty); its own bitmap stays
  // white.
  ReferenceTable(int width, int height, Drawing draw);
  ReferenceTable(const ReferenceTable&) = delete;
  ReferenceTable& operator=(const ReferenceTable&) = delete;

  void NeuerKreis(std::int32_t x, std::int32_t y, std::int32_t radius, std::int32_t vx,
                  std::int32_t vy, TColor farbe);
  void Schritt();

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool HasBitmap() const { return hasBitmap_; }
  // Every pixel of the own bitmap, row after row, as TCanvas::Bits gives them; white before
  // the first ball.
  const std::uint32_t* Bits() const { return pixels_.data(); }

  std::vector<ReferenceBall> balls;
  std::size_t exchanges = 0;  // of velocities, in every tick so far

 private:
  void Disc(const ReferenceBall& ball, TColor colour);

  int width_ = 0;
  int height_ = 0;
  Drawing draw_;
  bool hasBitmap_ = false;
  std::vector<std::uint32_t> pixels_;
};
