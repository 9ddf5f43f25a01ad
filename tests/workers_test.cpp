// The worker threads: every task of a job run once, the pool stopped, the program's pool, and
// on Linux the threads a job leaves asleep.
#include "workers.h"

#include <gtest/gtest.h>

#include <vector>

#include "application.h"
#include "os.h"

#if defined(__linux__)
#include <unistd.h>

#include <fstream>
#include <string>
#endif

// Every task of a job runs once, whichever thread it lands on, job after job.
TEST(Workers, RunsEveryTaskOfAJobOnce) {
  Workers workers(3);
  for (int job = 0; job < 200; ++job) {
    std::vector<int> ran(4, 0);
    workers.Run(4, [&](std::size_t t) { ++ran[t]; });
    EXPECT_EQ(ran, (std::vector<int>{1, 1, 1, 1})) << "job " << job;
  }
}

TEST(Workers, FewerTasksThanThreadsAndStop) {
  Workers workers(3);
  std::vector<int> ran(4, 0);
  workers.Run(2, [&](std::size_t t) { ++ran[t]; });
  workers.Run(1, [&](std::size_t t) { ++ran[t]; });
  EXPECT_EQ(ran, (std::vector<int>{2, 1, 0, 0}));
  EXPECT_EQ(workers.Threads(), 3u);
  workers.Stop();
  EXPECT_EQ(workers.Threads(), 0u);
  workers.Run(1, [&](std::size_t t) { ++ran[t]; });
  EXPECT_EQ(ran[0], 3);
}

// The program's pool is the application object's.
TEST(Workers, TheApplicationHasAThreadForEachAvailableCoreButTheCallers) {
  EXPECT_GE(os::AvailableCores(), 1u);
  TApplication application("workers_test");
  ASSERT_NE(application.Pool(), nullptr);
  EXPECT_EQ(application.Pool()->Threads(), os::AvailableCores() - 1);
}

#if defined(__linux__)
// How often the kernel has put a thread of this process to sleep.
long Sleeps(pid_t thread) {
  std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
  ADD_FAILURE() << "no switches counted for thread " << thread;
  return 0;
}

// A job wakes only the threads it has tasks for: on a pool of eight, jobs of three tasks
// leave six threads asleep. A thread woken for nothing would sleep again after each job.
TEST(Workers, AJobLeavesTheThreadsItDoesNotUseAsleep) {
  constexpr std::size_t kThreads = 8;
  constexpr std::size_t kTasks = 3;
  constexpr long kJobs = 500;
  Workers workers(kThreads);
  std::vector<pid_t> threads(kThreads + 1);
  workers.Run(kThreads + 1, [&](std::size_t t) { threads[t] = gettid(); });
  std::vector<long> before(kThreads + 1);
  for (std::size_t t = kTasks; t <= kThreads; ++t)
    before[t] = Sleeps(threads[t]);
  for (long job = 0; job < kJobs; ++job)
    workers.Run(kTasks, [](std::size_t) {});
  // A thread may still be falling asleep after the first job: a sleep or two, not one a job.
  for (std::size_t t = kTasks; t <= kThreads; ++t)
    EXPECT_LT(Sleeps(threads[t]) - before[t], kJobs / 10) << "the thread of task " << t;
}
#endif
