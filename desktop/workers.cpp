#include "workers.h"

#include <sched.h>

#include <algorithm>

Workers& Workers::Shared() {
  static Workers shared(std::min(AvailableCores(), kMaxThreads + 1) - 1);
  return shared;
}

std::size_t Workers::AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<std::size_t>(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

Workers::Workers(std::size_t threads) {
  threads_.reserve(threads);
  for (std::size_t t = 0; t < threads; ++t)
    threads_.emplace_back([this, t] { Serve(t); });
}

Workers::~Workers() {
  Stop();
}

void Workers::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_)
    thread.join();
  threads_.clear();
}

void Workers::RunErased(std::size_t tasks, Call call, void* callable) {
  if (tasks > 1) {
    busy_.store(true, std::memory_order_relaxed);
    {
      const std::lock_guard lock(mutex_);
      ++generation_;
      tasks_ = tasks;
      call_ = call;
      callable_ = callable;
      running_ = tasks - 1;
    }
    wake_.notify_all();
  }
  call(callable, 0);
  if (tasks > 1) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return running_ == 0; });
    busy_.store(false, std::memory_order_relaxed);
  }
}

void Workers::Serve(std::size_t thread) {
  std::uint64_t seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    seen = generation_;
    const std::size_t task = thread + 1;
    if (task >= tasks_) continue;
    const Call call = call_;
    void* const callable = callable_;
    lock.unlock();
    call(callable, task);
    lock.lock();
    if (--running_ == 0) done_.notify_one();
  }
}
