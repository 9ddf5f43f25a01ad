#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "kernels.h"
#include "klassen.h"
#include "tick.h"

// The ways the fast road of a tick may run, which must give the same balls and pixels as the
// plain rules: on the grid even on the smallest tables, or, as the program runs a table that
// small, testing every ball's place; with each width of the loops this processor runs.

// A width of the loops over candidates, and how the passes find their contacts.
struct Variant {
  Lanes lanes = Lanes::kBest;
  // The fast road as the program takes it for a table this small: every pass tests every
  // ball's place, without the grid.
  bool everyPlace = false;
};

inline std::string Name(Variant v) {
  return std::string(Name(v.lanes)) + (v.everyPlace ? "_EveryPlace" : "");
}

// How GoogleTest shows a variant and a width.
inline void PrintTo(Variant v, std::ostream* out) {
  *out << Name(v);
}
inline void PrintTo(Lanes lanes, std::ostream* out) {
  *out << Name(lanes);
}

// The grid with each width this processor runs, and every place with the best.
inline std::vector<Variant> AllVariants() {
  std::vector<Variant> variants;
  for (const Lanes lanes : RunnableLanes())
    variants.push_back({lanes});
  variants.push_back({Lanes::kBest, true});
  return variants;
}

// Sends the table's ticks down the variant: the tests' tables are small, and their passes find
// their contacts on the grid all the same unless the variant tests every place.
inline void Take(Variant v, tTisch& tisch) {
  Tick::Options& options = tisch.Machinery().options;
  options = {};
  options.lanes = v.lanes;
  if (!v.everyPlace) options.gridFrom = 0;
}

// Whether v runs the loops a tick of the program runs.
inline bool Best(Variant v) {
  return Resolve(v.lanes) == Resolve(Lanes::kBest);
}
