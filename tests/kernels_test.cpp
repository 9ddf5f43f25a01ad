// The widths of the tick's loops: which ones this processor runs, and which one a width
// asked for gets.
#include <gtest/gtest.h>

#include <cstddef>
#include <span>

#include "kernels.h"

namespace {

// The tests and the benchmark name a width to run its loops: a runnable one gets its own,
// any other the widest this processor runs.
TEST(Kernels, EachRunnableWidthRunsItsOwnLoopsAndAnyOtherTheWidest) {
  const std::span<const Lanes> runnable = RunnableLanes();
  ASSERT_FALSE(runnable.empty());
  EXPECT_EQ(runnable.front().count, 1);  // the plain loops, which every processor runs
  for (std::size_t i = 1; i < runnable.size(); ++i)
    EXPECT_LT(runnable[i - 1].count, runnable[i].count);
  for (const Lanes lanes : runnable) {
    EXPECT_EQ(Resolve(lanes).count, lanes.count);
    EXPECT_EQ(kernels::For(lanes).lanes.count, lanes.count);
    EXPECT_GE(kernels::kPadding, static_cast<std::size_t>(lanes.count));
  }
  for (const Lanes other : {Lanes::kBest, Lanes{2}, Lanes{16}, Lanes{-1}}) {
    EXPECT_EQ(Resolve(other).count, runnable.back().count) << other.count;
    EXPECT_EQ(kernels::For(other).lanes.count, runnable.back().count) << other.count;
  }
}

}  // namespace
