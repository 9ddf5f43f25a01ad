// The operating system as the worker threads need it, on Linux: sleeping on a futex, and the
// cores from the process's CPU affinity and cgroup quota.
#include "os_linux.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<std::int64_t> Number(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

// ceil(quota / period), at least 1; none for a quota of "none" (v1's -1) or nonsense.
std::optional<std::size_t> Cores(std::optional<std::int64_t> quota,
                                 std::optional<std::int64_t> period) {
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
  return static_cast<std::size_t>(std::max<std::int64_t>(1, (*quota + *period - 1) / *period));
}

// cgroup v2: "max 100000" (none) or "200000 100000" (two CPUs).
std::optional<std::size_t> V2Cores(const std::string& folder) {
  std::istringstream in(ReadFile(folder + "/cpu.max"));
  std::string quota;
  std::string period;
  if (!(in >> quota >> period)) return std::nullopt;
  return Cores(Number(quota), Number(period));
}

std::optional<std::size_t> V1Cores(const std::string& folder) {
  return Cores(Number(ReadFile(folder + "/cpu.cfs_quota_us")),
               Number(ReadFile(folder + "/cpu.cfs_period_us")));
}

// The tightest quota of `path` (as /proc/self/cgroup names it) and the cgroups above it,
// since a parent's quota binds its children too. Inside a container the mount shows the
// container's own cgroup, not the path: that is the mount's root, reached last.
template <class CoresOf>
std::optional<std::size_t> Tightest(const std::string& mount, std::string path, CoresOf coresOf) {
  std::optional<std::size_t> tightest;
  for (;;) {
    if (const std::optional<std::size_t> cores = coresOf(mount + path))
      tightest = std::min(tightest.value_or(*cores), *cores);
    const std::size_t slash = path.rfind('/');
    if (path.empty() || slash == std::string::npos) return tightest;
    path.erase(slash);
  }
}

}  // namespace

namespace os {

// On the futex itself rather than through std::atomic::wait, whose spin ends in sched_yield:
// on a loaded machine that gave the core away for milliseconds (an empty job of seven tasks
// took 2 ms instead of 50 us).
void SleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t old) {
  static_assert(sizeof word == sizeof(std::uint32_t) &&
                std::atomic<std::uint32_t>::is_always_lock_free);
  while (word.load(std::memory_order_acquire) == old)
    syscall(SYS_futex, &word, FUTEX_WAIT_PRIVATE, old, nullptr, nullptr, 0);
}

void WakeOne(std::atomic<std::uint32_t>& word) {
  syscall(SYS_futex, &word, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

std::size_t AvailableCores() {
  std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    cores = static_cast<std::size_t>(CPU_COUNT(&set));
  if (const std::optional<std::size_t> quota =
          QuotaCores("/sys/fs/cgroup", ReadFile("/proc/self/cgroup")))
    cores = std::min(cores, *quota);
  return cores;
}

std::optional<std::size_t> QuotaCores(const std::string& root, std::string_view cgroups) {
  std::optional<std::size_t> tightest;
  const auto keep = [&](std::optional<std::size_t> cores) {
    if (cores) tightest = std::min(tightest.value_or(*cores), *cores);
  };
  // Lines "hierarchy:controllers:path"; v2's is "0::path", v1's name their controllers,
  // mounted as a folder of that name (or "cpu", which systemd links to it).
  std::istringstream lines{std::string(cgroups)};
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    std::string path = line.substr(second + 1);
    if (path == "/") path.clear();
    if (controllers.empty()) {
      keep(Tightest(root, path, V2Cores));
      continue;
    }
    bool cpu = false;
    std::istringstream names(controllers);
    for (std::string name; std::getline(names, name, ',');)
      cpu = cpu || name == "cpu";
    if (!cpu) continue;
    keep(Tightest(root + "/" + controllers, path, V1Cores));
    if (controllers != "cpu") keep(Tightest(root + "/cpu", path, V1Cores));
  }
  return tightest;
}

}  // namespace os
