#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

// Threads for work inside a tick that splits into tasks running side by side. They are
// started once, sleep between jobs and end with Stop() or the pool. A job's tasks run at
// the same time, each on a thread of its own (task 0 on the caller's), so one task may wait
// for what another produces.
class Workers {
 public:
  // The process's pool: one thread for each core the process may run on, the caller's
  // aside, up to kMaxThreads. Made on first use.
  static Workers& Shared();
  // The cores the process may run on: its CPU affinity, as taskset or a container sets it.
  static std::size_t AvailableCores();
  static constexpr std::size_t kMaxThreads = 15;

  explicit Workers(std::size_t threads);
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Threads besides the caller's that jobs may use: all of them unless limited; 0 after
  // Stop(), and 0 to a task of a running job, which may not start another.
  std::size_t Threads() const {
    return busy_.load(std::memory_order_relaxed) ? 0 : std::min(limit_, threads_.size());
  }
  // Lets jobs use at most `threads` of the threads (0: the caller's alone), so that a
  // benchmark or a test can compare the one-core tick with the threaded one.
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

  void RunErased(std::size_t tasks, Call call, void* callable);
  void Serve(std::size_t thread);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  // The job, guarded by mutex_: a new generation is a new job.
  std::uint64_t generation_ = 0;
  std::size_t tasks_ = 0;
  Call call_ = nullptr;
  void* callable_ = nullptr;
  std::size_t running_ = 0;  // tasks of the job still running on the threads
  bool stopping_ = false;
  std::size_t limit_ = std::numeric_limits<std::size_t>::max();
  std::atomic<bool> busy_{false};  // a job with more than one task is running
  std::vector<std::thread> threads_;
};
