#include "workers.h"

#include <gtest/gtest.h>

#include <vector>

#include "application.h"
#include "os.h"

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
