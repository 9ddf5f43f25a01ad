#pragma once

#include <functional>
#include <memory>

#include "component.h"

class TimerPeer;

// Calls OnTimer on the user-interface thread every Interval milliseconds while enabled, at
// most every kMinimumPeriodMs, as desktop timers deliver: a shorter Interval is kept as set
// but runs at that period.
class TTimer : public TComponent {
 public:
  static constexpr int kMinimumPeriodMs = 10;

  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  std::function<void()> OnTimer;

  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Milliseconds between two calls of OnTimer as the face's clock runs them; 0 while the
  // timer does not run.
  int Period() const;

  TimerPeer& Peer() const { return *peer_; }

 private:
  int interval_ = 1000;
  bool enabled_ = true;
  std::unique_ptr<TimerPeer> peer_;  // made last, once the settings exist
};
