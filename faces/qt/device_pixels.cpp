// Device pixels to Qt's logical pixels and back.
#include "device_pixels.h"

#include <QWidget>
#include <cmath>

double DeviceRatio(const QWidget& widget) {
  const double ratio = widget.devicePixelRatio();
  // ToLogical divides by the ratio, so one that is not positive becomes 1.
  return ratio > 0 ? ratio : 1;
}

int ToLogical(std::int64_t devicePixels, double ratio) {
  // Halves round away from zero: 101 at ratio 2 gives 51, which ToDevice turns into 102.
  return static_cast<int>(std::lround(static_cast<double>(devicePixels) / ratio));
}

int ToDevice(std::int64_t logicalPixels, double ratio) {
  return static_cast<int>(std::lround(static_cast<double>(logicalPixels) * ratio));
}
