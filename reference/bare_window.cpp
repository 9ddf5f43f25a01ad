// A bare window to own a table in tests, with no button and no create handler.
#include "bare_window.h"

#include <QWidget>

BareWindow::BareWindow() : TWinControl(nullptr, new QWidget) {
  Widget()->resize(800, 600);
}
