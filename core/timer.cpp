// The timer: its interval, whether it runs, and the period that its face's clock keeps.
#include "timer.h"

#include <algorithm>

#include "face.h"

TTimer::TTimer(TComponent* owner) : TComponent(owner), peer_(MakePeer(*this)) {
  peer_->Changed();
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  peer_->Changed();
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  peer_->Changed();
}

int TTimer::Period() const {
  return enabled_ && interval_ > 0 ? std::max(interval_, kMinimumPeriodMs) : 0;
}
