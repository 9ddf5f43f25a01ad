// A control's parent, place and size, and their scaling to the screen.
#include "control.h"

#include "density.h"

TControl::TControl(TComponent* owner, int width, int height)
    : TComponent(owner), width_(width), height_(height) {}

void TControl::SetParent(TWinControl* parent) {
  parent_ = parent;
  Placed();
}

void TControl::SetLeft(int left) {
  left_ = left;
  Placed();
}

void TControl::SetTop(int top) {
  top_ = top;
  Placed();
}

void TControl::SetWidth(int width) {
  width_ = width;
  Placed();
}

void TControl::SetHeight(int height) {
  height_ = height;
  Placed();
}

void TControl::ChangeScale(double pixelsPerInch) {
  left_ = ScaleSetting(left_, pixelsPerInch);
  top_ = ScaleSetting(top_, pixelsPerInch);
  width_ = ScaleSetting(width_, pixelsPerInch);
  height_ = ScaleSetting(height_, pixelsPerInch);
  Placed();
}
