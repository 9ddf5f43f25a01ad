#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

// Threads for work inside a tick that splits into tasks running side by side. They are
// started once, sleep between jobs and end with Stop() or the pool. A job's tasks run at
// the same time, each on a thread of its own (task 0 on the caller's), so one task may wait
// for what another produces. A job wakes only the threads it has tasks for.
class Workers {
 public:
  // The process's pool: one thread for each core the process may use, the caller's aside.
  // Made on first use.
  static Workers& Shared();
  // The cores the process may use: its CPU affinity, as taskset or a container sets it, and
  // no more than its cgroup's CPU quota grants. At least 1.
  static std::size_t AvailableCores();
  // The CPUs a cgroup quota grants the process, rounded up and at least 1; none when no
  // cgroup on its path sets one (or none can be read). `root` is where the cgroup file
  // systems are mounted (/sys/fs/cgroup), `cgroups` the text of /proc/self/cgroup.
  static std::optional<std::size_t> QuotaCores(const std::string& root, std::string_view cgroups);

  explicit Workers(std::size_t threads);
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Threads besides the caller's that jobs may use: all of them unless limited; 0 after
  // Stop(), and 0 to a task of a running job, which may not start another.
  std::size_t Threads() const {
    return busy_.load(std::memory_order_relaxed) ? 0 : std::min(limit_, threads_.size());
  }
  // Lets jobs use at most `threads` of the threads (0: the caller's alone; the largest
  // size_t, as at the start: all), so that a benchmark or a test can compare drawing on one
  // core with drawing on several.
  void Limit(std::size_t threads) { limit_ = threads; }

  // Runs task(t) for every t in 0 ... tasks - 1 at once and returns when every one has
  // returned. Requires 1 <= tasks <= Threads() + 1. Allocates nothing. Called from one
  // thread at a time.
  template <class Task>
  void Run(std::size_t tasks, Task&& task) {
    using Callable = std::remove_reference_t<Task>;
    RunErased(
        tasks, [](void* callable, std::size_t t) { (*static_cast<Callable*>(callable))(t); },
        &task);
  }

  // Ends the threads and waits for them. For the program's end, so that no thread outlives
  // its event loop.
  void Stop();

 private:
  using Call = void (*)(void*, std::size_t);

  // One thread's wake word, bumped (release) for each job with a task for the thread and
  // once by Stop(); the thread sleeps on it. On a cache line of its own, so that waking one
  // thread does not disturb another's.
  struct alignas(64) Wake {
    std::atomic<std::uint32_t> word{0};
  };

  void RunErased(std::size_t tasks, Call call, void* callable);
  void Serve(std::size_t thread);

  // The job: written by Run before it bumps the wake words, read by the threads it wakes,
  // which are done with it once `running_` falls to 0.
  Call call_ = nullptr;
  void* callable_ = nullptr;
  // Tasks of the job still running on the threads; the last to end wakes the caller.
  std::atomic<std::uint32_t> running_{0};
  std::atomic<bool> stopping_{false};  // set by Stop() before it bumps the wake words
  std::size_t limit_ = std::numeric_limits<std::size_t>::max();
  std::atomic<bool> busy_{false};  // a job with more than one task is running
  std::vector<Wake> wakes_;        // one per thread, never resized
  std::vector<std::thread> threads_;
};
