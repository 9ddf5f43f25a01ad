#pragma once

#include "component.h"

class QWidget;

// A component with a window of its own, on which other controls can be placed.
// The native widget is created by the subclass and handed over here; it is
// destroyed with the control.
class TWinControl : public TComponent {
 public:
  ~TWinControl() override;

  // The desktop widget that child controls are placed on.
  QWidget* Widget() const { return widget_; }

 protected:
  TWinControl(TComponent* owner, QWidget* widget);

 private:
  QWidget* widget_ = nullptr;
};
