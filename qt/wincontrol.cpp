// Windowed controls on Qt: parent, place, size and visibility.
#include "wincontrol.h"

#include <QWidget>

TWinControl::TWinControl(TComponent* owner, QWidget* widget) : TComponent(owner), widget_(widget) {}

TWinControl::~TWinControl() {
  DestroyComponents();
  delete widget_;
}
