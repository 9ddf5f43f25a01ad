// A bare window to own a table in tests, with no button and no create handler.
#include "bare_window.h"

BareWindow::BareWindow(Workers* pool) : TForm(nullptr), pool_(pool) {
  SetWidth(800);
  SetHeight(600);
}
