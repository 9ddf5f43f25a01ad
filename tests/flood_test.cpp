// Twenty thousand clicks in one run, as a user who holds Enter for ten minutes makes them:
// memory grows by a fixed amount per ball, and afterwards the window's event loop still
// handles a click and a close at once, not behind a queue of ticks.
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "GUI.h"
#include "application.h"
#include "timer.h"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's own count of the heap bytes in use (sanitizer/allocator_interface.h,
// which GCC does not ship).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

constexpr int kClicks = 20000;
constexpr int kClicksBetweenReadings = 1000;
// In place a ball holds a few dozen bytes; the buffers that double as balls come hold spare
// room of up to a few times that per ball, most of it the contact grid's room for a ball in
// each of up to 49 tiles (8 bytes each). A leak or a copy per click would be far more.
constexpr double kMaxBytesPerBall = 1024;
// Halves of the flood must cost about the same: growth is linear in the number of balls.
constexpr double kMaxHalvesRatio = 1.5;
// Only against a hang: the click and the close each wait for at most one tick.
constexpr auto kHang = std::chrono::seconds(120);

// Heap bytes the program holds now.
std::size_t BytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

using Clock = std::chrono::steady_clock;

TEST(Flood, TwentyThousandClicksGrowMemoryLinearlyAndLeaveTheLoopResponsive) {
  TApplication application("Project1");
  application.CreateForm(Form1);

  // The first click also makes the table's bitmap; the readings start after it.
  Form1->Button2->Click();
  std::vector<std::size_t> readings{BytesInUse()};
  for (int click = 2; click <= kClicks; ++click) {
    Form1->Button2->Click();
    if (click % kClicksBetweenReadings == 0) readings.push_back(BytesInUse());
  }
  ASSERT_EQ(Tisch->kreise.size(), static_cast<std::size_t>(kClicks));
  for (int i = 0; i < kClicks; ++i)
    ASSERT_EQ(Tisch->kreise[i]->nr, i);

  // Between the buffers' doublings memory grows by what a ball holds in place; over the whole
  // flood the doublings add about the same per ball to each half.
  std::vector<std::size_t> steps;
  for (std::size_t i = 1; i < readings.size(); ++i)
    steps.push_back(readings[i] - readings[i - 1]);
  std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
  const double inPlace = double(steps[steps.size() / 2]) / kClicksBetweenReadings;
  const std::size_t half = readings.size() / 2;
  const double firstHalf = double(readings[half] - readings[0]) / (kClicks / 2);
  const double secondHalf = double(readings.back() - readings[half]) / (kClicks / 2);
  const double perBall = double(readings.back() - readings[0]) / (kClicks - 1);
  std::printf(
      "%d clicks: %.1f bytes per ball in place, %.1f with the lists' spare room"
      " (first half %.1f, second half %.1f)\n",
      kClicks, inPlace, perBall, firstHalf, secondHalf);
  EXPECT_LE(perBall, kMaxBytesPerBall);
  EXPECT_LE(firstHalf, kMaxHalvesRatio * secondHalf);
  EXPECT_LE(secondHalf, kMaxHalvesRatio * firstHalf);

  // Now the loop: a click posted to it, and a close posted by that click.
  long ticks = 0;
  long ticksBeforeClick = -1;
  long ticksBeforeClose = -1;
  const auto tick = Tisch->timer->OnTimer;
  Tisch->timer->OnTimer = [&] {
    ++ticks;
    tick();
  };
  std::size_t ballsAtClose = 0;
  Form1->OnClosed = [&] { ballsAtClose = Tisch->kreise.size(); };
  QTimer::singleShot(0, [&] {
    ticksBeforeClick = ticks;
    Form1->Button2->Click();
    QTimer::singleShot(0, [&] {
      ticksBeforeClose = ticks;
      Form1->Close();
    });
  });
  QTimer hang;
  hang.setSingleShot(true);
  QObject::connect(&hang, &QTimer::timeout, [] { Form1->Close(); });
  hang.start(kHang);
  const Clock::time_point start = Clock::now();
  application.Run();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("click and close handled in %.2f s, with %ld ticks of %d balls in between\n", seconds,
              ticks, kClicks + 1);

  EXPECT_EQ(ballsAtClose, static_cast<std::size_t>(kClicks + 1));
  // Each waited for at most the one tick that was due when it came.
  EXPECT_LE(ticksBeforeClick, 1);
  EXPECT_LE(ticksBeforeClose - ticksBeforeClick, 1);
  EXPECT_LE(ticks - ticksBeforeClose, 1);
  EXPECT_LT(seconds, std::chrono::duration<double>(kHang).count());
}

}  // namespace
