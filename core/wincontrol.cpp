// A window's controls in tab order, and the first of them focused.
#include "wincontrol.h"

#include <algorithm>

#include "button.h"
#include "face.h"

std::vector<TButton*> TWinControl::TabOrderList() const {
  std::vector<TButton*> controls;
  for (TComponent* component : Components()) {
    auto* const button = dynamic_cast<TButton*>(component);
    if (button != nullptr && button->Parent() == this) controls.push_back(button);
  }
  std::stable_sort(controls.begin(), controls.end(), [](const TButton* a, const TButton* b) {
    return a->TabOrder() < b->TabOrder();
  });
  return controls;
}

void TWinControl::FocusFirstControl() {
  const std::vector<TButton*> controls = TabOrderList();
  if (!controls.empty()) controls.front()->Peer().Focus();
}
