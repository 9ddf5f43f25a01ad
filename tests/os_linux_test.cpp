// The cores on Linux: the CPU quota, as the cgroup files show it.
#include "os_linux.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The CPUs of a cgroup quota, read from a fake /sys/fs/cgroup: `files` are its files by
// path under the root, `cgroups` the text of /proc/self/cgroup.
TEST(Os, QuotaCoresFromTheCgroupFiles) {
  struct Case {
    const char* name;
    const char* cgroups;
    // A list, because v1 keeps quota and period in two files where v2 has both in one.
    std::vector<std::pair<const char*, const char*>> files;
    // Quota divided by period, rounded up to whole cores; nullopt where no limit is found.
    std::optional<std::size_t> cores;
  };
  // For example 250000 / 100000 is 2.5 and gives 3, and 20000 / 100000 is 0.2 and gives 1. With a
  // parent at 400000 / 100000 = 4 and its child at 100000 / 50000 = 2, the smaller, 2, counts.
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
  // The process id keeps test processes running at the same time out of each other's files.
  const std::filesystem::path root =
      std::filesystem::path(testing::TempDir()) / ("cgroup-" + std::to_string(getpid()));
  for (const Case& c : cases) {
    // Files left by the case before could supply a quota this one must not find. On the first pass
    // there may be nothing to remove, which is no error.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    for (const auto& [path, text] : c.files) {
      // The stream below creates the file but not its folders.
      std::filesystem::create_directories((root / path).parent_path());
      // The temporary stream closes at the end of the statement, so the text is written out before
      // QuotaCores reads it.
      std::ofstream(root / path) << text;
    }
    // An expectation rather than an assertion, so a failing case stops neither the later ones nor
    // the removal at the end.
    EXPECT_EQ(os::QuotaCores(root.string(), c.cgroups), c.cores) << c.name;
  }
  std::filesystem::remove_all(root);
}
