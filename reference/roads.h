#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "klassen.h"
#include "lanes.h"
#include "tick.h"
#include "workers.h"

// The two fast roads a tick may take, which must give the same balls and pixels as the plain
// one: its own thread alone, and with the workers proposing contacts even on the smallest
// tables and with a single worker.
using Road = Tick::Road;

inline const char* Name(Road road) {
  switch (road) {
    case Road::kNone:
      return "None";
    case Road::kPlain:
      return "Plain";
    case Road::kOneCore:
      return "OneCore";
    case Road::kThreaded:
      return "Threaded";
  }
  return "?";
}

// The fast road a tick sent down `road` takes: on a machine with one core there are no
// workers, and the threaded road is the one-core road.
inline Road Expected(Road road) {
  return road == Road::kThreaded && Workers::Shared().Threads() == 0 ? Road::kOneCore : road;
}

// The tests' tables are small: their passes find their contacts on the grid all the same.
inline Tick::Options OptionsFor(Road road) {
  Tick::Options options;
  options.gridFrom = 0;
  if (road == Road::kThreaded) {
    options.threadedFrom = 0;
    options.helpersFrom = 1;
  } else {
    options.maxHelpers = 0;
  }
  return options;
}

// Sends the table's ticks down the road.
inline void Take(Road road, tTisch& tisch) {
  tisch.Machinery().options = OptionsFor(road);
}

// The same, with the loops over candidates of the width `lanes` (one the processor runs).
inline void Take(Road road, Lanes lanes, tTisch& tisch) {
  Take(road, tisch);
  tisch.Machinery().options.lanes = lanes;
}

// A road with a width of the loops over candidates.
struct Variant {
  Road road = Road::kOneCore;
  Lanes lanes = Lanes::kBest;
  // The one-core road as the program takes it for a table this small: every pass tests every
  // ball's place, without the grid.
  bool everyPlace = false;
};

inline std::string Name(Variant v) {
  return std::string(Name(v.road)) + "_" + Name(v.lanes) + (v.everyPlace ? "_EveryPlace" : "");
}

// How GoogleTest shows a variant and a width.
inline void PrintTo(Variant v, std::ostream* out) {
  *out << Name(v);
}
inline void PrintTo(Lanes lanes, std::ostream* out) {
  *out << Name(lanes);
}

// Each road with each width this processor runs.
inline std::vector<Variant> AllVariants() {
  std::vector<Variant> variants;
  for (const Road road : {Road::kOneCore, Road::kThreaded})
    for (const Lanes lanes : RunnableLanes())
      variants.push_back({road, lanes});
  variants.push_back({Road::kOneCore, Lanes::kBest, true});
  return variants;
}

inline void Take(Variant v, tTisch& tisch) {
  Take(v.road, v.lanes, tisch);
  if (v.everyPlace) tisch.Machinery().options.gridFrom = Tick::Options{}.gridFrom;
}

// Whether v runs the loops a tick of the program runs.
inline bool Best(Variant v) {
  return Resolve(v.lanes) == Resolve(Lanes::kBest);
}
