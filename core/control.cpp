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
  Set(left_, left);
}

void TControl::SetTop(int top) {
  Set(top_, top);
}

void TControl::SetWidth(int width) {
  Set(width_, width);
}

void TControl::SetHeight(int height) {
  Set(height_, height);
}

void TControl::Set(int& setting, int value) {
  setting = value;
  made_.reset();
  Placed();
}

void TControl::KeepAsMade() {
  made_ = ScreenRect{left_, top_, width_, height_};
}

void TControl::ChangeScale(double pixelsPerInch) {
  if (!made_) return;
  // From the settings as made each time, so that no rounding builds on another.
  left_ = ScaleSetting(made_->left, pixelsPerInch);
  top_ = ScaleSetting(made_->top, pixelsPerInch);
  width_ = ScaleSetting(made_->width, pixelsPerInch);
  height_ = ScaleSetting(made_->height, pixelsPerInch);
  Placed();
}
