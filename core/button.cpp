// The push button: its caption, focus order and clicks.
#include "button.h"

#include <algorithm>

#include "face.h"

TButton::TButton(TComponent* owner) : TControl(owner, 75, 25), peer_(MakePeer(*this)) {
  peer_->Changed();
}

TButton::~TButton() = default;

void TButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  peer_->Changed();
}

void TButton::SetTabOrder(int order) {
  tabOrder_ = std::max(order, 0);
  peer_->Changed();
}

void TButton::Click() {
  if (OnClick) OnClick(this);
}

void TButton::Placed() {
  peer_->Changed();
}
