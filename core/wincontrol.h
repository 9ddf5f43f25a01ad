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

  // Scales settings made for 96 pixels per inch to a screen of the given density: places,
  // sizes and fonts. Forms call it once on their controls, before OnCreate.
  virtual void ChangeScale(double /*pixelsPerInch*/) {}

 protected:
  TWinControl(TComponent* owner, QWidget* widget);

 private:
  QWidget* widget_ = nullptr;
};
