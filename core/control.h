#pragma once

#include <optional>

#include "component.h"
#include "screen.h"

class TWinControl;

// A control on a window: its parent, and its place and size in the parent's client area, in
// device pixels. The controls a form has when it is made take their places and sizes as made
// for 96 pixels per inch, and the form scales them from those to every density it meets; a
// control made later (from OnCreate on), or placed by the program from then on, keeps its
// pixels.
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

  // Its form is made: the place and size as they stand are the control's as made, which
  // ChangeScale scales from now on.
  void KeepAsMade();
  // Scales the place and size as made to a screen of the given density; a control that keeps
  // its pixels stays as it is.
  void ChangeScale(double pixelsPerInch);
  // Whether the control keeps its pixels whatever the density.
  bool KeepsPixels() const { return !made_; }

 protected:
  TControl(TComponent* owner, int width, int height);
  // The parent, the place or the size changed.
  virtual void Placed() = 0;

 private:
  // A place or size set by the program: from its form's making on, the control keeps it.
  void Set(int& setting, int value);

  TWinControl* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::optional<ScreenRect> made_;  // for 96 pixels per inch, once its form is made
};
