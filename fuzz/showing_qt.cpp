// The fuzz target's window shown by the Qt face, on the offscreen platform.
#include <QApplication>
#include <QWidget>

#include "form.h"
#include "showing.h"
#include "widgets.h"

void StartFace() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tisch_fuzz";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);  // lives as long as the process
  (void)app;
}

void ShowAndPaint(TForm& window) {
  Widget(window)->show();
  QApplication::processEvents();
}
