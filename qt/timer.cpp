// The timer on Qt: its interval, its handler and whether it runs.
#include "timer.h"

#include <QTimer>
#include <algorithm>

TTimer::TTimer(TComponent* owner) : TComponent(owner), clock_(std::make_unique<QTimer>()) {
  clock_->setTimerType(Qt::PreciseTimer);
  QObject::connect(clock_.get(), &QTimer::timeout, clock_.get(), [this] {
    if (OnTimer) OnTimer();
  });
  Restart();
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  Restart();
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Restart();
}

void TTimer::Restart() {
  clock_->stop();
  // Stopping first and starting anew counts a full interval from now, so a setter call midway
  // postpones the next tick. Zero or a negative interval leaves the clock stopped even when
  // enabled; a short one is raised to kMinimumPeriodMs.
  if (enabled_ && interval_ > 0) clock_->start(std::max(interval_, kMinimumPeriodMs));
}
