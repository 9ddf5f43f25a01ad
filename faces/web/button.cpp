// The push button in a web page: a <button> on its form's client area.
#include "button.h"

#include <emscripten/emscripten.h>

#include <vector>

#include "face.h"
#include "page.h"
#include "wincontrol.h"

namespace {

class PageButton : public ButtonPeer {
 public:
  explicit PageButton(TButton& button) : button_(button) { balls_button_make(this); }
  ~PageButton() override { balls_button_free(this); }

  void Changed() override {
    const TWinControl* parent = button_.Parent();
    balls_button_set(this, PageWindow(parent), button_.Left(), button_.Top(), button_.Width(),
                     button_.Height(), button_.Caption().c_str());
    if (parent != nullptr) SetTabOrder(*parent);
  }

  void Focus() override { balls_button_focus(this); }

  TButton& Button() const { return button_; }

 private:
  // The page's focus order is the window's tab order, from 1; the page has no other control
  // that takes the focus.
  static void SetTabOrder(const TWinControl& window) {
    const std::vector<TButton*> controls = window.TabOrderList();
    for (std::size_t i = 0; i < controls.size(); ++i)
      balls_button_order(&FacePeer<PageButton>(controls[i]->Peer()), static_cast<int>(i) + 1);
  }

  TButton& button_;
};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void balls_button_click(void* peer) {
  static_cast<PageButton*>(peer)->Button().Click();
}

std::unique_ptr<ButtonPeer> MakePeer(TButton& button) {
  return std::make_unique<PageButton>(button);
}
