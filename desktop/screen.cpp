#include "screen.h"

#include <QWidget>
#include <cmath>

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

double DeviceRatio(const QWidget& widget) {
  const double ratio = widget.devicePixelRatio();
  return ratio > 0 ? ratio : 1;
}

int ToLogical(int devicePixels, double ratio) {
  return static_cast<int>(std::lround(devicePixels / ratio));
}

int ToDevice(int logicalPixels, double ratio) {
  return static_cast<int>(std::lround(logicalPixels * ratio));
}
