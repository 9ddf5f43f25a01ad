#pragma once

#include <cstddef>
#include <cstdint>

#include "canvas.h"

// The first of `pixels` pixels where the bitmap (as TCanvas::Bits) differs from the colours
// `rules`, or `pixels` when none does. A bitmap keeps 24 bits of a colour: ToPixel drops the
// bits above them.
std::size_t FirstDifference(const std::uint32_t* bitmap, const TColor* rules, std::size_t pixels);
