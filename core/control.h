#pragma once

#include "component.h"

class TWinControl;

// A control on a window: its parent, and its place and size in the parent's client area, in
// device pixels.
class TControl : public TComponent {
 public:
  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);

  // Scales the place and size, set for 96 pixels per inch, to a screen of the given density.
  // Forms call it once on their controls, before OnCreate.
  void ChangeScale(double pixelsPerInch);

 protected:
  TControl(TComponent* owner, int width, int height);
  // The parent, the place or the size changed.
  virtual void Placed() = 0;

 private:
  TWinControl* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
};
