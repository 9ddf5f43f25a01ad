#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "klassen.h"
#include "lanes.h"
#include "tick.h"

// The two roads a tick may take, which must give the same balls and pixels: its own thread
// alone, and with the workers proposing contacts even on the smallest tables and with a
// single worker (on a machine with one core both are the first).
enum class Road { kOneCore, kThreaded };

inline const char* Name(Road road) {
  return road == Road::kOneCore ? "OneCore" : "Threaded";
}

inline Tick::Options OptionsFor(Road road) {
  Tick::Options options;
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
};

inline std::string Name(Variant v) {
  return std::string(Name(v.road)) + "_" + Name(v.lanes);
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
  return variants;
}

inline void Take(Variant v, tTisch& tisch) {
  Take(v.road, v.lanes, tisch);
}

// Whether v runs the loops a tick of the program runs.
inline bool Best(Variant v) {
  return Resolve(v.lanes) == Resolve(Lanes::kBest);
}
