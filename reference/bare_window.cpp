#include "bare_window.h"

#include <QWidget>

BareWindow::BareWindow() : TWinControl(nullptr, new QWidget) {
  Widget()->resize(800, 600);
}
