#pragma once

#include <vector>

#include "object.h"

// A component may have an owner; the owner destroys everything it owns when it is
// destroyed itself, newest first.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  virtual ~TComponent();

  TComponent* Owner() const { return owner_; }

 protected:
  // Destroys every owned component now; a windowed control calls it before its
  // widget goes, since owned controls live on that widget.
  void DestroyComponents();
  // What this component owns, oldest first.
  const std::vector<TComponent*>& Components() const { return owned_; }

 private:
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> owned_;
};
