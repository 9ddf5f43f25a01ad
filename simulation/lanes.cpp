// Which widths of the vector loops this processor runs, found once.
#include "lanes.h"

#include <array>
#include <cstddef>

#include "simd.h"

namespace {

// Filled once, before the first tick needs it: a tick allocates nothing.
struct Runnable {
  std::array<Lanes, 4> lanes{};
  std::size_t count = 0;
  void Add(Lanes l) { lanes[count++] = l; }
};

Runnable Find() {
  Runnable runnable;
  runnable.Add(Lanes::kScalar);
#if defined(BALLS_SSE2)
  runnable.Add(Lanes::k4);
#endif
#if defined(BALLS_WIDE)
  __builtin_cpu_init();  // may run before the constructors that would set it up
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                    __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  if (avx2) runnable.Add(Lanes::k8);
  if (avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vl"))
    runnable.Add(Lanes::k16);
#endif
  return runnable;
}

}  // namespace

const char* Name(Lanes lanes) {
  switch (lanes) {
    case Lanes::kBest:
      return "Best";
    case Lanes::kScalar:
      return "Scalar";
    case Lanes::k4:
      return "Lanes4";
    case Lanes::k8:
      return "Lanes8";
    case Lanes::k16:
      return "Lanes16";
  }
  return "?";
}

std::span<const Lanes> RunnableLanes() {
  static const Runnable runnable = Find();
  return {runnable.lanes.data(), runnable.count};
}

Lanes Resolve(Lanes asked) {
  const std::span<const Lanes> runnable = RunnableLanes();
  for (const Lanes lanes : runnable)
    if (lanes == asked) return lanes;
  // The widest but sixteen lanes: on the AMD EPYC (Zen 4) measured, sixteen made the
  // one-core tick at 10,000 balls more than twice as slow as eight (README, Performance).
  return runnable.back() == Lanes::k16 ? runnable[runnable.size() - 2] : runnable.back();
}
