// The real window under load: ticks and paints per second, and how long a click waits,
// as the balls pile up. Run it on a real display (bench/window_bench.sh starts Xvfb).
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

#include "GUI.h"
#include "application.h"
#include "button.h"
#include "button_ball.h"
#include "image.h"
#include "timer.h"
#include "widgets.h"

namespace {

constexpr int kBallCounts[] = {0, 100, 1000, 3000, 10000, 20000};
constexpr int kWarmUpTicks = 300;  // spread a new pile over the table first
constexpr int kMeasureMs = 4000;   // per ball count
constexpr int kClickProbes = 10;   // clicks posted per ball count, one every 300 ms
std::mt19937 random(2024);

// One ball as the button makes it, from a seeded generator.
void AddButtonBall() {
  const ButtonBall b = DrawButtonBall(
      [](std::int32_t n) { return std::uniform_int_distribution<>(0, n - 1)(random); });
  Tisch->NeuerKreis(b.x, b.y, b.radius, b.vx, b.vy, b.farbe);
}

// The CPU time of every thread of the process so far, in seconds.
double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs the event loop for ms milliseconds, asleep while it waits, as the program's own does.
void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main() {
  TApplication application("Project1");
  if (!application.Initialize()) return 1;
  application.CreateForm(Form1);
  Form1->Show();

  long ticks = 0;
  double tickSeconds = 0;
  double slowestTick = 0;
  const auto schritt = Tisch->timer->OnTimer;
  Tisch->timer->OnTimer = [&] {
    QElapsedTimer clock;
    clock.start();
    schritt();
    const double s = clock.nsecsElapsed() * 1e-9;
    ++ticks;
    tickSeconds += s;
    if (s > slowestTick) slowestTick = s;
  };
  RunFor(500);

  // Cores busy: the process's CPU time, all threads, per second of the run.
  std::printf("%7s %9s %9s %11s %12s %12s %12s %12s\n", "balls", "ticks/s", "paints/s",
              "paints/tick", "tick ms", "slowest ms", "click ms", "cores busy");
  for (const int m : kBallCounts) {
    const int before = static_cast<int>(Tisch->kreise.size());
    for (int i = before; i < m; ++i)
      AddButtonBall();
    if (m > before)
      for (int t = 0; t < kWarmUpTicks; ++t)
        Tisch->Schritt();
    RunFor(300);

    // A click posted into the event loop, as the button's own would arrive, timed from
    // posting to the end of its handler; the probe balls are added like any other click.
    double worstClick = 0;
    int probes = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      if (probes >= kClickProbes || m == 0) return;
      ++probes;
      auto* posted = new QElapsedTimer;
      posted->start();
      QTimer::singleShot(0, [posted, &worstClick] {
        Form1->Button2->Click();
        const double ms = posted->nsecsElapsed() * 1e-6;
        if (ms > worstClick) worstClick = ms;
        delete posted;
      });
    });
    probe.start(300);

    ticks = 0;
    tickSeconds = 0;
    slowestTick = 0;
    const long paints = PaintCount(*Tisch->bild);
    const double cpuBefore = ProcessSeconds();
    QElapsedTimer clock;
    clock.start();
    RunFor(kMeasureMs);
    const double seconds = clock.nsecsElapsed() * 1e-9;
    const double busy = (ProcessSeconds() - cpuBefore) / seconds;
    probe.stop();
    const long painted = PaintCount(*Tisch->bild) - paints;
    std::printf("%7d %9.1f %9.1f %11.2f %12.3f %12.3f %12.3f %12.2f\n", m, ticks / seconds,
                painted / seconds, ticks > 0 ? double(painted) / ticks : 0.0,
                ticks > 0 ? 1e3 * tickSeconds / ticks : 0.0, 1e3 * slowestTick, worstClick, busy);
    std::fflush(stdout);
  }
  Form1->Close();
  return EXIT_SUCCESS;
}
