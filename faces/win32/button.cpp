// The push button on Win32: a BUTTON control with the button's place, size, caption and
// font; its parent's window reports its clicks (form.cpp).
#include "button.h"

#include "face.h"
#include "native.h"
#include "wincontrol.h"

namespace {

class ButtonControl : public ButtonPeer {
 public:
  explicit ButtonControl(TButton& button) : button_(button) {}
  ~ButtonControl() override {
    if (handle_ != nullptr) DestroyWindow(handle_);
  }

  HWND Handle() const { return handle_; }

  void Changed() override {
    const HWND parent = button_.Parent() != nullptr ? ::Handle(*button_.Parent()) : nullptr;
    if (handle_ != nullptr && GetParent(handle_) != parent) {
      DestroyWindow(handle_);
      handle_ = nullptr;
    }
    if (parent == nullptr) return;
    if (handle_ == nullptr) {
      // The default style, since the dialog manager sends Enter to the default button; this
      // one is the only control on its window.
      handle_ = CreateWindowExW(0, L"BUTTON", L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0,
                                parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextId())),
                                GetModuleHandleW(nullptr), nullptr);
      if (handle_ == nullptr) FailToStart("cannot make its button");
      SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&button_));
    }
    SetWindowPos(handle_, nullptr, button_.Left(), button_.Top(), button_.Width(), button_.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextW(handle_, Wide(button_.Caption()).c_str());
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(*button_.Parent())), TRUE);
    SetTabOrder(*button_.Parent());
  }

  void Focus() override {
    if (handle_ != nullptr) SetFocus(handle_);
  }

 private:
  // Windows' tab order is the order of the children: the buttons go first, in tab order.
  static void SetTabOrder(const TWinControl& window) {
    HWND previous = HWND_TOP;
    for (const TButton* control : window.TabOrderList()) {
      const HWND handle = ::Handle(*control);
      if (handle == nullptr) continue;
      SetWindowPos(handle, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      previous = handle;
    }
  }

  // Control ids, unique on their parent, as the dialog manager finds controls by them.
  static int NextId() {
    static int next = 100;
    return next++;
  }

  TButton& button_;
  HWND handle_ = nullptr;
};

}  // namespace

std::unique_ptr<ButtonPeer> MakePeer(TButton& button) {
  return std::make_unique<ButtonControl>(button);
}

HWND Handle(const TButton& button) {
  return FacePeer<const ButtonControl>(button.Peer()).Handle();
}
