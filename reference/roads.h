#pragma once

#include "klassen.h"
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
