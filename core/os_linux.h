#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "os.h"

namespace os {

// The CPUs a cgroup quota grants the process, rounded up and at least 1; none when no
// cgroup on its path sets one (or none can be read). `root` is where the cgroup file
// systems are mounted (/sys/fs/cgroup), `cgroups` the text of /proc/self/cgroup.
std::optional<std::size_t> QuotaCores(const std::string& root, std::string_view cgroups);

}  // namespace os
