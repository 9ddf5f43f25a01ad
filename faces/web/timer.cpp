// The timer in a web page: an interval of the page at TTimer::Period().
#include "timer.h"

#include <emscripten/emscripten.h>

#include "face.h"
#include "page.h"

namespace {

class PageTimer : public TimerPeer {
 public:
  explicit PageTimer(TTimer& timer) : timer_(timer) {}
  ~PageTimer() override { balls_timer_set(this, 0); }

  void Changed() override { balls_timer_set(this, timer_.Period()); }

  void Fire() {
    if (timer_.OnTimer) timer_.OnTimer();
  }

 private:
  TTimer& timer_;
};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void balls_timer(void* peer) {
  static_cast<PageTimer*>(peer)->Fire();
}

std::unique_ptr<TimerPeer> MakePeer(TTimer& timer) {
  return std::make_unique<PageTimer>(timer);
}
