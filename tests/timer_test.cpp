// The timer: interval, handler and enabling.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "timer.h"

namespace {

int TicksWithin(TTimer& timer, int milliseconds) {
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  return ticks;
}

TEST(Timer, ShortIntervalReadsAsSetButFiresNoFasterThanTheFloor) {
  TTimer timer(nullptr);
  timer.SetInterval(1);
  EXPECT_EQ(timer.Interval(), 1);
  const int ticks = TicksWithin(timer, 200);
  EXPECT_GE(ticks, 1);
  EXPECT_LE(ticks, 200 / TTimer::kMinimumPeriodMs + 1);
}

TEST(Timer, DisabledTimerDoesNotFire) {
  TTimer timer(nullptr);
  timer.SetInterval(1);
  timer.SetEnabled(false);
  EXPECT_EQ(TicksWithin(timer, 60), 0);
  timer.SetEnabled(true);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_GE(TicksWithin(timer, 100), 1);
}

}  // namespace
