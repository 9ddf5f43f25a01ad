// The operating system as the worker threads need it, in WebAssembly under Emscripten:
// sleeping on the word's address through Emscripten's futex, and the cores the browser (or
// node) reports.
#include <emscripten/threading.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "os.h"

namespace os {

// On Emscripten's futex itself rather than through std::atomic::wait, for the reason the Linux
// seam sleeps on the futex; and where a thread may not block, the browser's main thread, it
// spins in the futex's own way, and serves the calls other threads send to the main thread.
void SleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t old) {
  static_assert(sizeof word == sizeof(std::uint32_t) &&
                std::atomic<std::uint32_t>::is_always_lock_free);
  // The call may return without a wake, so the word is looked at again each time.
  while (word.load(std::memory_order_acquire) == old)
    emscripten_futex_wait(&word, old, INFINITY);
}

void WakeOne(std::atomic<std::uint32_t>& word) {
  emscripten_futex_wake(&word, 1);
}

// navigator.hardwareConcurrency in a browser, node's count of CPUs, and 1 in a build without
// threads. A page has no affinity and no quota to say fewer.
std::size_t AvailableCores() {
  return static_cast<std::size_t>(std::max(1, emscripten_num_logical_cores()));
}

}  // namespace os
