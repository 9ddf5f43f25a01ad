#pragma once

#include "component.h"

class WindowPeer;

// A component with a window of its own, on which controls are placed. The controls it owns
// are destroyed before its window goes.
class TWinControl : public TComponent {
 public:
  // The platform's window, on which a face puts the peers of the controls placed here.
  virtual WindowPeer& Peer() const = 0;

 protected:
  using TComponent::TComponent;
};
