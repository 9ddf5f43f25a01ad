#pragma once

#include <functional>
#include <string>

#include "wincontrol.h"

class QPushButton;

// A push button. Clicked by the mouse, or, while it has the keyboard focus, by Space (once,
// on release) and by Enter (once per press and once per auto-repeat of a held key).
class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);

  // Position and size in the parent's client area, in device pixels.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);

  void ChangeScale(double pixelsPerInch) override;

  std::string Caption() const;
  void SetCaption(const std::string& caption);

  // Place in the parent's focus order: 0 is first, and the first takes the focus when the
  // window is shown.
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order);

  // Called with the button as sender on every click.
  std::function<void(TObject*)> OnClick;

  // Clicks the button as the user would.
  void Click();

 private:
  QPushButton* Button() const;
  // Puts the widget where the device pixels say.
  void Place();

  TWinControl* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 75;
  int height_ = 25;
  int tabOrder_ = 0;
};
