// The worker threads and the cores on Linux, as /proc and the cgroup files show them.
#include "os_linux.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "workers.h"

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

// The CPUs of a cgroup quota, read from a fake /sys/fs/cgroup: `files` are its files by
// path under the root, `cgroups` the text of /proc/self/cgroup.
TEST(Workers, QuotaCoresFromTheCgroupFiles) {
  struct Case {
    const char* name;
    const char* cgroups;
    std::vector<std::pair<const char*, const char*>> files;
    std::optional<std::size_t> cores;
  };
  const Case cases[] = {
      {"v2, two and a half CPUs", "0::/box\n", {{"box/cpu.max", "250000 100000\n"}}, 3},
      {"v2, none", "0::/box\n", {{"box/cpu.max", "max 100000\n"}}, std::nullopt},
      {"v2, a parent's quota binds",
       "0::/a/b/c\n",
       {{"a/cpu.max", "150000 100000\n"}, {"a/b/c/cpu.max", "max 100000\n"}},
       2},
      {"v2, the tighter of a cgroup and its parent",
       "0::/a/b\n",
       {{"a/cpu.max", "400000 100000\n"}, {"a/b/cpu.max", "100000 50000\n"}},
       2},
      {"v2 in a container: the root is its cgroup", "0::/\n", {{"cpu.max", "200000 100000\n"}}, 2},
      {"v2, below one CPU", "0::/box\n", {{"box/cpu.max", "20000 100000\n"}}, 1},
      {"v1",
       "12:pids:/box\n4:cpu,cpuacct:/box\n1:name=systemd:/box\n",
       {{"cpu,cpuacct/box/cpu.cfs_quota_us", "300000\n"},
        {"cpu,cpuacct/box/cpu.cfs_period_us", "100000\n"}},
       3},
      {"v1, none",
       "4:cpu,cpuacct:/box\n",
       {{"cpu,cpuacct/box/cpu.cfs_quota_us", "-1\n"},
        {"cpu,cpuacct/box/cpu.cfs_period_us", "100000\n"}},
       std::nullopt},
      {"v1 through the cpu link, a container's own cgroup at the root",
       "4:cpuacct,cpu:/docker/f00\n",
       {{"cpu/cpu.cfs_quota_us", "150000\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
       2},
      {"v1 on a hybrid system, v2 without the cpu controller",
       "2:cpu:/\n0::/user.slice\n",
       {{"cpu/cpu.cfs_quota_us", "50000\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
       1},
      {"missing files", "0::/gone\n4:cpu:/gone\n", {}, std::nullopt},
      {"a quota without its period",
       "4:cpu:/\n",
       {{"cpu/cpu.cfs_quota_us", "100000\n"}},
       std::nullopt},
      {"no cgroups", "", {{"cpu.max", "100000 100000\n"}}, std::nullopt},
  };
  const std::filesystem::path root =
      std::filesystem::path(testing::TempDir()) / ("cgroup-" + std::to_string(getpid()));
  for (const Case& c : cases) {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    for (const auto& [path, text] : c.files) {
      std::filesystem::create_directories((root / path).parent_path());
      std::ofstream(root / path) << text;
    }
    EXPECT_EQ(os::QuotaCores(root.string(), c.cgroups), c.cores) << c.name;
  }
  std::filesystem::remove_all(root);
}
