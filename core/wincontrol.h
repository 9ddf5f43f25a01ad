#pragma once

#include <vector>

#include "component.h"

class TButton;
class WindowPeer;

// A component with a window of its own, on which controls are placed. The controls it owns
// are destroyed before its window goes.
class TWinControl : public TComponent {
 public:
  // The platform's window, on which a face puts the peers of the controls placed here.
  virtual WindowPeer& Peer() const = 0;

  // The controls on this window that take the keyboard focus, the buttons it owns, in tab
  // order: by TabOrder, and those of equal TabOrder in the order they were made.
  std::vector<TButton*> TabOrderList() const;
  // Gives the keyboard focus to the first control in tab order, if there is one: when the
  // window is shown, and whenever the platform gives the focus to the window itself.
  void FocusFirstControl();

 protected:
  using TComponent::TComponent;
};
