// The operating system as the worker threads need it, on Windows: sleeping on the word's
// address, and the cores from the process's affinity mask.
#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <thread>

#include "os.h"

namespace os {

// On WaitOnAddress itself rather than through std::atomic::wait, for the reason the Linux
// seam sleeps on the futex; and std::atomic::wait hung under Wine.
void SleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t old) {
  static_assert(sizeof word == sizeof(std::uint32_t) &&
                std::atomic<std::uint32_t>::is_always_lock_free);
  // The call may return without a wake, so the word is looked at again each time.
  while (word.load(std::memory_order_acquire) == old)
    WaitOnAddress(&word, &old, sizeof old, INFINITE);
}

void WakeOne(std::atomic<std::uint32_t>& word) {
  WakeByAddressSingle(&word);
}

std::size_t AvailableCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<std::size_t>(std::popcount(static_cast<std::uint64_t>(process)));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace os
