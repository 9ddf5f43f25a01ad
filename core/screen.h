#pragma once

#include "density.h"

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
