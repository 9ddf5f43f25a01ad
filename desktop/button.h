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

  // Position and size in the parent's client pixels.
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);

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

  TWinControl* parent_ = nullptr;
  int tabOrder_ = 0;
};
