#pragma once

#include <cstdint>
#include <string>

// The first pixel in which two bitmaps of width x height pixels differ, each pixel as
// TCanvas::Bits gives it, as "pixel x,y is GOT, want WANT" in hex; empty where none does.
std::string FirstDifference(const std::uint32_t* got, const std::uint32_t* want, int width,
                            int height);
