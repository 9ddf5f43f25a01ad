#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <type_traits>
#include <vector>

// Threads for work that splits into tasks running side by side, each task on a thread of its
// own (task 0 on the caller's). They are started with the pool, sleep between jobs and end
// with Stop() or the pool. A job wakes only the threads it has tasks for. Whoever makes the
// pool decides its size: the application object, one thread for each core the process may
// use (os::AvailableCores()) but the caller's; tests and benchmarks the sizes they compare.
class Workers {
 public:
  explicit Workers(std::size_t threads);
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Threads besides the caller's that jobs may use; 0 after Stop().
  std::size_t Threads() const { return threads_.size(); }

  // Runs task(t) for every t in 0 ... tasks - 1 and returns when every one has returned.
  // Requires 1 <= tasks <= Threads() + 1. Allocates nothing. Called from one thread at a
  // time, and not from a task.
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
  std::vector<Wake> wakes_;            // one per thread, never resized
  std::vector<std::thread> threads_;
};
