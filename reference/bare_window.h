#pragma once

#include "wincontrol.h"

// A bare 800 x 600 window to put controls on, never shown unless asked.
class BareWindow : public TWinControl {
 public:
  BareWindow();
};
