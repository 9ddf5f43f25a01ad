#pragma once

#include <vector>

#include "object.h"

class Workers;

// A component may have an owner; the owner destroys everything it owns when it is
// destroyed itself, newest first.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  virtual ~TComponent();

  TComponent* Owner() const { return owner_; }

  // The threads that drawing on this component may use besides the caller's: its owner's, and
  // so in the end those of the application object or of whoever made the window; none
  // without an owner.
  virtual Workers* Pool() { return owner_ != nullptr ? owner_->Pool() : nullptr; }

 protected:
  // Destroys every owned component now; a windowed control calls it before its
  // window goes, since owned controls live on that window.
  void DestroyComponents();
  // What this component owns, oldest first.
  const std::vector<TComponent*>& Components() const { return owned_; }

 private:
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> owned_;
};
