#pragma once

#include <functional>
#include <memory>
#include <string>

#include "control.h"

class ButtonPeer;

// A push button. Clicked by the mouse, or, while it has the keyboard focus, by Space (once,
// on release) and by Enter (once per press and once per auto-repeat of a held key).
class TButton : public TControl {
 public:
  explicit TButton(TComponent* owner);
  ~TButton() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  // Place in the parent's focus order: 0 is first, and the first takes the focus when the
  // window is shown.
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order);

  // Called with the button as sender on every click.
  std::function<void(TObject*)> OnClick;

  // Clicks the button as the user would.
  void Click();

  ButtonPeer& Peer() const { return *peer_; }

 private:
  void Placed() override;

  std::string caption_;
  int tabOrder_ = 0;
  std::unique_ptr<ButtonPeer> peer_;  // made last, once the settings exist
};
