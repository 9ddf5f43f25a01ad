#pragma once

#include <limits>

#include "tick.h"
#include "workers.h"

// The two roads a tick may take, which must give the same balls and pixels: its own thread
// alone, and with the workers proposing contacts even on the smallest tables and with a
// single worker (on a machine with one core both are the first).
enum class Road { kOneCore, kThreaded };

inline const char* Name(Road road) {
  return road == Road::kOneCore ? "OneCore" : "Threaded";
}

inline void Take(Road road) {
  const bool threaded = road == Road::kThreaded;
  Workers::Shared().Limit(threaded ? std::numeric_limits<std::size_t>::max() : 0);
  Tick::threadedFrom = threaded ? 0 : Tick::kThreadedFrom;
  Tick::helpersFrom = threaded ? 1 : Tick::kHelpersFrom;
}

// What a program gets unless it chooses: the workers where they pay.
inline void TakeDefaultRoad() {
  Workers::Shared().Limit(std::numeric_limits<std::size_t>::max());
  Tick::threadedFrom = Tick::kThreadedFrom;
  Tick::helpersFrom = Tick::kHelpersFrom;
}
