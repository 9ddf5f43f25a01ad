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

  void Changed() override {
    const HWND parent = button_.Parent() != nullptr ? Handle(*button_.Parent()) : nullptr;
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
    // Windows' tab order is the order of the children: the first in tab order goes first.
    const HWND after = button_.TabOrder() == 0 ? HWND_TOP : nullptr;
    SetWindowPos(handle_, after, button_.Left(), button_.Top(), button_.Width(), button_.Height(),
                 SWP_NOACTIVATE | (after == nullptr ? SWP_NOZORDER : 0));
    SetWindowTextW(handle_, Wide(button_.Caption()).c_str());
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(*button_.Parent())), TRUE);
  }

 private:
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
