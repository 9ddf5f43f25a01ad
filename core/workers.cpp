// The worker pool: threads that sleep on a wake word each.
#include "workers.h"

#include "os.h"

Workers::Workers(std::size_t threads) : wakes_(threads) {
  threads_.reserve(threads);
  for (std::size_t t = 0; t < threads; ++t)
    threads_.emplace_back([this, t] { Serve(t); });
}

Workers::~Workers() {
  Stop();
}

void Workers::Stop() {
  stopping_.store(true, std::memory_order_relaxed);
  for (std::size_t t = 0; t < threads_.size(); ++t) {
    wakes_[t].word.fetch_add(1, std::memory_order_release);
    os::WakeOne(wakes_[t].word);
  }
  for (std::thread& thread : threads_)
    thread.join();
  threads_.clear();
}

void Workers::RunErased(std::size_t tasks, Call call, void* callable) {
  if (tasks == 1) return call(callable, 0);
  call_ = call;
  callable_ = callable;
  running_.store(static_cast<std::uint32_t>(tasks - 1), std::memory_order_relaxed);
  // Task t runs on thread t - 1; the job reaches each thread through its word's release.
  for (std::size_t t = 0; t + 1 < tasks; ++t) {
    wakes_[t].word.fetch_add(1, std::memory_order_release);
    os::WakeOne(wakes_[t].word);
  }
  call(callable, 0);
  for (std::uint32_t left = running_.load(std::memory_order_acquire); left != 0;
       left = running_.load(std::memory_order_acquire))
    os::SleepWhile(running_, left);
}

void Workers::Serve(std::size_t thread) {
  std::atomic<std::uint32_t>& word = wakes_[thread].word;
  std::uint32_t seen = 0;
  for (;;) {
    // Run bumps the word once per job and waits for the job's end before the next bump, and
    // Stop() bumps it with no job running: each change is one job, or the end.
    os::SleepWhile(word, seen);
    seen = word.load(std::memory_order_acquire);
    if (stopping_.load(std::memory_order_relaxed)) return;
    call_(callable_, thread + 1);
    // acq_rel: the caller's acquire of 0 sees this task's work, and the next job's writes
    // to call_ and callable_ come after this thread's reads of them.
    if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1) os::WakeOne(running_);
  }
}
