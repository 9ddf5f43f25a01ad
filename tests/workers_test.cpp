#include "workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

// Every task of a job runs at once: task 0 waits for the last one, which would never start
// if the tasks ran one after the other on the caller's thread.
TEST(Workers, RunsEveryTaskOfAJobAtOnce) {
  Workers workers(3);
  for (int job = 0; job < 200; ++job) {
    std::atomic<bool> lastRan{false};
    std::vector<int> ran(4, 0);
    workers.Run(4, [&](std::size_t t) {
      if (t == 0)
        while (!lastRan.load(std::memory_order_acquire)) {
        }
      if (t == 3) lastRan.store(true, std::memory_order_release);
      ++ran[t];
    });
    EXPECT_EQ(ran, (std::vector<int>{1, 1, 1, 1})) << "job " << job;
  }
}

// A task may not start a job of its own: it is told there are no threads to run one on.
TEST(Workers, NoThreadsForATaskOfARunningJob) {
  Workers workers(2);
  std::vector<std::size_t> seen(3, 99);
  workers.Run(3, [&](std::size_t t) { seen[t] = workers.Threads(); });
  EXPECT_EQ(seen, (std::vector<std::size_t>{0, 0, 0}));
  EXPECT_EQ(workers.Threads(), 2u);
}

TEST(Workers, FewerTasksThanThreadsAndStop) {
  Workers workers(3);
  std::vector<int> ran(4, 0);
  workers.Run(2, [&](std::size_t t) { ++ran[t]; });
  workers.Run(1, [&](std::size_t t) { ++ran[t]; });
  EXPECT_EQ(ran, (std::vector<int>{2, 1, 0, 0}));
  workers.Limit(1);
  EXPECT_EQ(workers.Threads(), 1u);
  workers.Stop();
  EXPECT_EQ(workers.Threads(), 0u);
  workers.Run(1, [&](std::size_t t) { ++ran[t]; });
  EXPECT_EQ(ran[0], 3);
}

TEST(Workers, SharedPoolFollowsTheAffinity) {
  EXPECT_GE(Workers::AvailableCores(), 1u);
  EXPECT_EQ(Workers::Shared().Threads(),
            std::min(Workers::AvailableCores(), Workers::kMaxThreads + 1) - 1);
}
