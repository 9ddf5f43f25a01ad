#pragma once

#include <QWidget>

#include "desktop/wincontrol.h"

// A bare window to put controls on.
class TestWindow : public TWinControl {
 public:
  TestWindow() : TWinControl(nullptr, new QWidget) { Widget()->resize(800, 600); }
};
