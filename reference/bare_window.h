#pragma once

#include "form.h"

class Workers;

// A bare 800 x 600 window to put controls on, with no button and no create handler, never
// shown unless asked. Its controls draw on `pool`'s threads, if given.
class BareWindow : public TForm {
 public:
  explicit BareWindow(Workers* pool = nullptr);

  Workers* Pool() override { return pool_; }

 private:
  Workers* pool_ = nullptr;
};
