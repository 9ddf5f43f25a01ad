// Components and their owners: an owner destroys what it owns.
#include "component.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->owned_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_ != nullptr) {
    auto& siblings = owner_->owned_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  }
}

void TComponent::DestroyComponents() {
  // Each owned component unlinks itself from owned_ as it goes.
  while (!owned_.empty())
    delete owned_.back();
}
