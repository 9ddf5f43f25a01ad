#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "klassen.h"
#include "reference.h"

// Whether the real table and the plain rules agree: every ball's place and velocity, and
// every pixel of the surface once the reference has a bitmap.
inline testing::AssertionResult SameBalls(const tTisch& tisch, const ReferenceTable& reference) {
  for (std::size_t i = 0; i < reference.balls.size(); ++i) {
    const Tkreis& k = *tisch.kreise[i];
    const ReferenceBall& want = reference.balls[i];
    if (k.x != want.x || k.y != want.y || k.vx != want.vx || k.vy != want.vy)
      return testing::AssertionFailure()
             << "ball " << i << " at " << k.x << "," << k.y << " v " << k.vx << "," << k.vy
             << ", want " << want.x << "," << want.y << " v " << want.vx << "," << want.vy;
  }
  return testing::AssertionSuccess();
}

inline testing::AssertionResult SamePixels(const tTisch& tisch, const ReferenceTable& reference) {
  if (!reference.HasBitmap()) return testing::AssertionSuccess();
  const TCanvas& canvas = *tisch.kreise[0]->canvas;
  const std::uint32_t* bits = canvas.Bits();
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x)
      if (bits[y * canvas.Width() + x] != ToPixel(reference.Pixel(x, y)))
        return testing::AssertionFailure()
               << "pixel " << x << "," << y << " is " << std::hex << bits[y * canvas.Width() + x]
               << ", want " << ToPixel(reference.Pixel(x, y));
  return testing::AssertionSuccess();
}
