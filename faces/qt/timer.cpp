// The timer on Qt: a precise QTimer that runs the timer's OnTimer at its period.
#include "timer.h"

#include <QTimer>

#include "face.h"

namespace {

class TimerClock : public TimerPeer {
 public:
  explicit TimerClock(TTimer& timer) : timer_(timer) {
    clock_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&clock_, &QTimer::timeout, &clock_, [this] {
      if (timer_.OnTimer) timer_.OnTimer();
    });
  }

  void Changed() override {
    clock_.stop();
    if (timer_.Period() > 0) clock_.start(timer_.Period());
  }

 private:
  TTimer& timer_;
  QTimer clock_;
};

}  // namespace

std::unique_ptr<TimerPeer> MakePeer(TTimer& timer) {
  return std::make_unique<TimerClock>(timer);
}
