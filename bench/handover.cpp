// How long the cores this process may use take to hand a cache line to each other: two
// threads on two cores pass one word back and forth. Contact passes on several cores at once
// would share the velocities and grid entries of the balls near where the table is cut, so
// each handover costs them this. Run: build/bench/handover (taskset picks the cores).
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kRoundTrips = 100000;

void Pin(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof set, &set);
}

// Nanoseconds for the word to go from core a to core b and back.
double RoundTrip(int a, int b) {
  alignas(64) std::atomic<int> word{0};
  std::thread other([&] {
    Pin(b);
    for (int i = 0; i < kRoundTrips; ++i) {
      while (word.load(std::memory_order_acquire) != 2 * i + 1) {
      }
      word.store(2 * i + 2, std::memory_order_release);
    }
  });
  Pin(a);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRoundTrips; ++i) {
    word.store(2 * i + 1, std::memory_order_release);
    while (word.load(std::memory_order_acquire) != 2 * i + 2) {
    }
  }
  const auto end = std::chrono::steady_clock::now();
  other.join();
  return std::chrono::duration<double, std::nano>(end - start).count() / kRoundTrips;
}

}  // namespace

int main() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof allowed, &allowed);
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
  std::vector<double> trips;
  for (std::size_t i = 0; i < cpus.size(); ++i)
    for (std::size_t j = i + 1; j < cpus.size(); ++j)
      trips.push_back(RoundTrip(cpus[i], cpus[j]));
  if (trips.empty()) {
    std::puts("one core: nothing to hand over");
    return 0;
  }
  std::sort(trips.begin(), trips.end());
  std::printf(
      "%zu cores, %zu pairs: a cache line there and back in %.0f ns (median), %.0f to %.0f\n",
      cpus.size(), trips.size(), trips[trips.size() / 2], trips.front(), trips.back());
}
