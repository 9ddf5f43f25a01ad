#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bare_window.h"
#include "klassen.h"
#include "reference.h"
#include "variants.h"

// The first difference between the real table's balls and the plain rules': their number,
// then every field of every ball; empty where they agree.
std::string DifferentBalls(const tTisch& tisch, const ReferenceTable& reference);
// The first pixel in which the real table's bitmap differs from the plain rules', or that
// only one of them has a bitmap; empty where they agree.
std::string DifferentPixels(const tTisch& tisch, const ReferenceTable& reference);

// The real table, on a bare window whose drawing uses worker threads, and the plain rules side
// by side, driven alike: what the differential tests and the fuzz target compare.
class Lockstep {
 public:
  // A table of width x height pixels whose fast road runs as `variant` says.
  Lockstep(int width, int height, Variant variant);

  // On both sides.
  void NeuerKreis(std::int32_t x, std::int32_t y, std::int32_t radius, std::int32_t vx,
                  std::int32_t vy, TColor farbe);
  void Schritt();

  std::size_t Balls() const { return reference_.balls.size(); }
  // Both sides of ball i, for writing their fields alike.
  Tkreis& Real(std::size_t i) { return *tisch_.kreise[i]; }
  ReferenceBall& Plain(std::size_t i) { return reference_.balls[i]; }
  const Tick::Counts& LastTick() { return tisch_.Machinery().LastTick(); }
  // The velocities the plain rules have exchanged, in every tick so far.
  std::size_t Exchanges() const { return reference_.exchanges; }
  BareWindow& Window() { return window_; }

  std::string DifferentBalls() const { return ::DifferentBalls(tisch_, reference_); }
  std::string DifferentPixels() const { return ::DifferentPixels(tisch_, reference_); }

 private:
  BareWindow window_;
  tTisch tisch_;
  ReferenceTable reference_;
};
