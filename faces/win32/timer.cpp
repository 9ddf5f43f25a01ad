// The timer on Win32: SetTimer on a message-only window of its own, at the timer's period.
#include "timer.h"

#include "face.h"
#include "native.h"

namespace {

class TimerWindow : public TimerPeer {
 public:
  explicit TimerWindow(TTimer& timer) : timer_(timer) {}
  ~TimerWindow() override {
    if (handle_ != nullptr) DestroyWindow(handle_);
  }

  void Changed() override {
    if (handle_ == nullptr) {
      handle_ = CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), this);
      if (handle_ == nullptr) FailToStart("cannot make its timer's window");
    }
    KillTimer(handle_, kId);
    // The period's floor, 10 ms, is Windows' own (USER_TIMER_MINIMUM), to which it would raise
    // a shorter interval anyway. Windows then delivers on its clock's tick, commonly 15.6 ms;
    // a finer clock (timeBeginPeriod) is not asked for, since it costs the machine power for
    // as long as the program runs.
    if (timer_.Period() > 0) SetTimer(handle_, kId, static_cast<UINT>(timer_.Period()), nullptr);
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = PeerOf<TimerWindow>(window, message, l);
    if (message == WM_TIMER && w == kId && self != nullptr) {
      if (self->timer_.OnTimer) self->timer_.OnTimer();
      return 0;
    }
    return DefWindowProcW(window, message, w, l);
  }

 private:
  static constexpr UINT_PTR kId = 1;

  TTimer& timer_;
  HWND handle_ = nullptr;
};

}  // namespace

bool RegisterTimerClass() {
  return RegisterWindowClass(kTimerClass, &TimerWindow::Procedure);
}

std::unique_ptr<TimerPeer> MakePeer(TTimer& timer) {
  return std::make_unique<TimerWindow>(timer);
}
