// The fast tick on one thread, on its own clock: the full tick and the simulation alone, on
// scenes of 1,000 and 10,000 button balls. Needs no benchmark library, which a cross build
// lacks, so that the same program times the tick on Linux and under Wine alike. Prints a table
// of the medians of the repetitions, in microseconds per tick.
// usage: tick_one_core [BALLS...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "canvas.h"
#include "image.h"
#include "kernels.h"
#include "scenes.h"

namespace {

constexpr int kRepetitions = 11;
constexpr double kMinSeconds = 0.2;  // per repetition

using Clock = std::chrono::steady_clock;

// Keeps the compiler from dropping what only the screen would read.
void Keep(const void* p) {
  asm volatile("" : : "r"(p) : "memory");
}

// Microseconds per tick of one repetition: as many ticks as fill kMinSeconds.
double Repetition(bench::Fast& fast, const void* bits) {
  const Clock::time_point start = Clock::now();
  long ticks = 0;
  std::chrono::duration<double> elapsed{};
  do {
    fast.tisch.Schritt();
    Keep(bits);
    ++ticks;
    elapsed = Clock::now() - start;
  } while (elapsed.count() < kMinSeconds);
  return elapsed.count() * 1e6 / static_cast<double>(ticks);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int a = 1; a < argc; ++a)
    counts.push_back(std::atoi(argv[a]));
  if (counts.empty()) counts = {1000, 10000};
  Workers oneCore(0);
  std::printf("Loops of width %s; medians of %d repetitions of %.1f s at least\n\n",
              Name(Resolve(Lanes::kBest)).c_str(), kRepetitions, kMinSeconds);
  std::printf("| balls | what | median (us) | fastest (us) |\n|---:|---|---:|---:|\n");
  for (const int m : counts)
    for (const bool draw : {true, false}) {
      bench::Fast fast(bench::Scene(m), &oneCore);
      const void* bits = nullptr;
      if (draw)
        bits = fast.tisch.bild->Canvas()->Bits();  // the bitmap as a paint would read it
      else
        fast.tisch.bild->ClearPicture();  // the canvas draws into nothing
      fast.tisch.Schritt();
      std::vector<double> times;
      for (int r = 0; r < kRepetitions; ++r)
        times.push_back(Repetition(fast, bits));
      std::printf("| %d | one core %s | %.1f | %.1f |\n", m, draw ? "full tick" : "simulation",
                  Median(times), *std::min_element(times.begin(), times.end()));
      std::fflush(stdout);
    }
  return 0;
}
