// The cores on Windows: the process's affinity mask, as start /affinity sets it.
#include <windows.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "os.h"

// Narrowed to one core and to two (where the system has them), the count follows the mask;
// the whole machine's, say, would not.
TEST(Os, AvailableCoresFollowTheAffinityMask) {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
  EXPECT_EQ(os::AvailableCores(), static_cast<std::size_t>(std::popcount(std::uint64_t{process})));
  const DWORD_PTR lowest = process & (~process + 1);
  const DWORD_PTR rest = process & ~lowest;
  const DWORD_PTR two = lowest | (rest & (~rest + 1));
  for (const DWORD_PTR mask : {lowest, two}) {
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), mask));
    EXPECT_EQ(os::AvailableCores(), static_cast<std::size_t>(std::popcount(std::uint64_t{mask})))
        << "mask " << mask;
  }
  ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), process));
}
