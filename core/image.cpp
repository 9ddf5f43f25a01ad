// The image control: its bitmap made on first use, and its settings.
#include "image.h"

#include "face.h"

TImage::TImage(TComponent* owner)
    : TControl(owner, 105, 105),
      canvas_(owner != nullptr ? owner->Pool() : nullptr),
      peer_(MakePeer(*this)) {
  // Hooked up only here, in the body, since the handler dereferences peer_, which is initialised
  // last.
  canvas_.OnRepaint = [this] { peer_->Drawn(); };
  peer_->Changed();
}

TImage::~TImage() = default;

void TImage::ClearPicture() {
  hasPicture_ = false;
  canvas_.SetSize(0, 0);
  peer_->Changed();
}

void TImage::SetEnabled(bool enabled) {
  enabled_ = enabled;
  peer_->Changed();
}

void TImage::SetVisible(bool visible) {
  visible_ = visible;
  peer_->Changed();
}

TCanvas* TImage::Canvas() {
  if (!hasPicture_) {
    hasPicture_ = true;
    // Sized once: a control resized later keeps this bitmap until ClearPicture() and another
    // Canvas() call. Both settings precede Changed(), as the peer reads them back.
    canvas_.SetSize(Width(), Height());
    peer_->Changed();
  }
  return &canvas_;
}

void TImage::Placed() {
  peer_->Changed();
}
