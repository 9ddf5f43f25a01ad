#pragma once

#include <cstdint>

#include "density.h"

class QWidget;

// The screen the program's windows open on.
class TScreen {
 public:
  // Its density, by which forms scale their settings when they are made; 96 until the
  // application object has asked the desktop.
  double PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(double pixelsPerInch) { pixelsPerInch_ = pixelsPerInch; }

 private:
  double pixelsPerInch_ = kDesignPixelsPerInch;
};

// The one screen object.
TScreen& Screen();

// Controls keep their places and sizes in device pixels, the screen's own; Qt places
// widgets in logical pixels, each r device pixels wide, where r is the ratio that the
// platform gives the widget's window (Wayland's buffer scale; 1 on X11).
double DeviceRatio(const QWidget& widget);
int ToLogical(std::int64_t devicePixels, double ratio);
int ToDevice(std::int64_t logicalPixels, double ratio);
