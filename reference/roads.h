#pragma once

#include "klassen.h"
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
