// The screen the program runs on: its density, read once at start.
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

int ToLogical(std::int64_t devicePixels, double ratio) {
  return static_cast<int>(std::lround(static_cast<double>(devicePixels) / ratio));
}

int ToDevice(std::int64_t logicalPixels, double ratio) {
  return static_cast<int>(std::lround(static_cast<double>(logicalPixels) * ratio));
}
