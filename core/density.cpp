// Window settings scaled to the screen's density.
#include "density.h"

#include <cmath>

int ScaleSetting(int value, double pixelsPerInch) {
  return static_cast<int>(std::lround(value * pixelsPerInch / kDesignPixelsPerInch));
}
